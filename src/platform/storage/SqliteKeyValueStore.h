#pragma once
// The save store on disk: one SQLite database ("save.db") in the data folder. Every setter has committed
// its value durably when it returns, and the file survives the process being killed at any moment.
//
// Opening never crashes and never loses a file: a damaged, truncated or garbage database is moved aside
// together with its -wal and -shm files under a time-stamped name (save.db.damaged-20261223-143000) and a
// fresh save starts; a save written by a newer game version is left untouched. When no file can be used at
// all the store keeps the run's values in memory (IsDurable() false). Each case logs one line.

#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "platform/storage/KeyValueStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

class SqliteKeyValueStore final : public KeyValueStore {
public:
    // The schema this build writes, kept in PRAGMA user_version.
    static constexpr int SchemaVersion = 1;
    // The database file's name inside the data folder.
    static constexpr std::string_view FileName = "save.db";
    // How long a statement waits for another process holding the save (a second game instance), ms.
    static constexpr int BusyTimeoutMs = 2000;

    // Opens (or creates) the save in `folder`, handling damage as described above. Never null.
    static std::unique_ptr<SqliteKeyValueStore> Open(std::string_view folder);
    // A store that keeps values for this run only; logs one loud line naming `reason`. Never null.
    static std::unique_ptr<SqliteKeyValueStore> OpenInMemory(std::string_view reason);

    ~SqliteKeyValueStore() override;
    SqliteKeyValueStore(const SqliteKeyValueStore&) = delete;
    SqliteKeyValueStore& operator=(const SqliteKeyValueStore&) = delete;

    int GetInt(std::string_view key, int defaultValue = 0) override;
    bool SetInt(std::string_view key, int value) override;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) override;
    bool SetString(std::string_view key, std::string_view value) override;
    bool AppendString(std::string_view key, std::string_view suffix) override;
    bool HasKey(std::string_view key) override;
    bool DeleteKey(std::string_view key) override;
    bool DeleteAll() override;
    bool IsDurable() const override { return durable; }
    std::string Describe() const override { return durable ? path : std::string("memory"); }

    // What the connection actually runs with, as SQLite reports it ("wal"; 2 = FULL); for the start-up
    // log line and for checks. "" and -1 when the store has no connection.
    std::string JournalMode();
    int SynchronousLevel();

private:
    SqliteKeyValueStore(sqlite3* connection, std::string filePath, bool isDurable);
    int Prepare();  // an SQLite result code
    enum class Kind { Integer, Text };
    // Runs the read statement; true when the key exists with `kind`. Logs a kind mismatch once per key.
    bool Read(std::string_view key, Kind kind, long long* integer, std::string* text);
    bool Write(std::string_view key, const long long* integer, std::string_view text);
    bool RunKeyStatement(sqlite3_stmt* statement, std::string_view key, const char* what);
    void LogFailure(const char* what, std::string_view key);

    sqlite3* db = nullptr;
    std::string path;
    bool durable = false;
    sqlite3_stmt* readStatement = nullptr;
    sqlite3_stmt* writeStatement = nullptr;
    sqlite3_stmt* appendStatement = nullptr;
    sqlite3_stmt* deleteStatement = nullptr;
    sqlite3_stmt* deleteAllStatement = nullptr;
    std::set<std::string, std::less<>> mismatchLogged;  // keys already reported as the wrong kind
};

}  // namespace eng
