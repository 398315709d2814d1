#pragma once
// The save store on disk: one SQLite database ("save.db") in the data folder. Every setter has committed
// its value durably when it returns, and the file survives the process being killed at any moment.
//
// Opening never crashes and never loses a file: a damaged, truncated or garbage database is moved aside
// together with its -wal and -shm files under a time-stamped name (save.db.damaged-20261223-143000) and a
// fresh save starts; a save written by a newer game version is left untouched, and a database of some other
// program found under the save's name is moved aside the same way, never adopted. A save that can be read
// but not written (a write-protected file or folder, a full disk) is read as it is: the progress shows, this
// run's changes are kept in memory, and SaveProblem() says so. When no file can be used at all the store
// keeps the run's values in memory (IsDurable() false). A copy of the game whose data folder another copy
// holds (DataFolderLock) opens the save with OpenHeldBack: read as it is, never written. Each case logs one
// line.
//
// Another process holding the save never stalls a frame: a write that finds it locked waits at most
// BusyTimeoutMs, then joins a queue that keeps the last value of each key (reads see it at once), is retried
// at the next calls and is flushed at exit. Such a setter returns false: the value is not on disk yet.

#include <chrono>
#include <map>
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
    // How long a statement waits for another process holding the save (a second game instance), ms:
    // well under one frame at 50 frames a second.
    static constexpr int BusyTimeoutMs = 8;
    // How long the final flush at exit may wait for the other process, ms.
    static constexpr int ExitFlushTimeoutMs = 2000;
    // Queued writes are retried at most this often, ms.
    static constexpr int RetryIntervalMs = 250;

    // Opens (or creates) the save in `folder`, handling damage as described above. Never null.
    static std::unique_ptr<SqliteKeyValueStore> Open(std::string_view folder);
    // The save in `folder` read as it is and never written, for a copy of the game whose folder another
    // copy holds: its progress shows, this run's changes stay in memory, SaveProblem() is `problem`, and
    // one log line gives `reason`. Never moves a file aside (the other copy may be using it). Never null.
    static std::unique_ptr<SqliteKeyValueStore> OpenHeldBack(std::string_view folder, std::string_view reason,
                                                             std::string_view problem);
    // A store that keeps values for this run only; logs one loud line naming `reason`. Never null.
    static std::unique_ptr<SqliteKeyValueStore> OpenInMemory(std::string_view reason);

    ~SqliteKeyValueStore() override;
    SqliteKeyValueStore(const SqliteKeyValueStore&) = delete;
    SqliteKeyValueStore& operator=(const SqliteKeyValueStore&) = delete;

    int GetInt(std::string_view key, int defaultValue = 0) override;
    bool SetInt(std::string_view key, int value) override;
    bool SetInts(std::initializer_list<IntValue> values) override;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) override;
    bool SetString(std::string_view key, std::string_view value) override;
    bool AppendString(std::string_view key, std::string_view suffix) override;
    bool HasKey(std::string_view key) override;
    bool DeleteKey(std::string_view key) override;
    bool DeleteAll() override;
    bool IsDurable() const override { return durable; }
    std::string Describe() const override { return path; }
    std::string SaveProblem() const override { return problem; }
    bool Flush() override;
    // Writes waiting in the queue (for checks and the log).
    std::size_t PendingCount() const { return pending.size(); }

    // What the connection actually runs with, as SQLite reports it ("wal"; 2 = FULL); for the start-up
    // log line and for checks. "" and -1 when the store has no connection.
    std::string JournalMode();
    int SynchronousLevel();

private:
    SqliteKeyValueStore(sqlite3* connection, std::string filePath, bool isDurable);
    static std::unique_ptr<SqliteKeyValueStore> OpenReadOnly(const std::string& path, const std::string& why);
    int Prepare();  // an SQLite result code
    enum class Kind { Integer, Text };
    // Runs the read statement; true when the key exists with `kind`. Logs a kind mismatch once per key.
    bool Read(std::string_view key, Kind kind, long long* integer, std::string* text);
    bool Write(std::string_view key, const long long* integer, std::string_view text);
    bool RunKeyStatement(sqlite3_stmt* statement, std::string_view key, const char* what);
    void LogFailure(const char* what, std::string_view key);
    // The queue of writes the save did not take yet: the last value of each key, or its deletion.
    struct Pending {
        enum class Op { Integer, Text, Deleted } op;
        long long integer = 0;
        std::string text;
    };
    void Queue(std::string_view key, Pending value, const char* why);
    void RetryPending(bool force);
    bool WritePending();

    sqlite3* db = nullptr;
    std::string path;
    bool durable = false;
    sqlite3_stmt* readStatement = nullptr;
    sqlite3_stmt* writeStatement = nullptr;
    sqlite3_stmt* appendStatement = nullptr;
    sqlite3_stmt* deleteStatement = nullptr;
    sqlite3_stmt* deleteAllStatement = nullptr;
    std::set<std::string, std::less<>> mismatchLogged;  // keys already reported as the wrong kind
    bool writable = true;                               // false: every write stays in the queue
    std::string problem;                                // SaveProblem()
    std::map<std::string, Pending, std::less<>> pending;
    std::chrono::steady_clock::time_point lastRetry{};
    bool busyLogged = false;
};

}  // namespace eng
