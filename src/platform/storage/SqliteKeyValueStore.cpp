#include "platform/storage/SqliteKeyValueStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "platform/base/Log.h"
#include "platform/storage/DataFolder.h"

namespace eng {
namespace fs = std::filesystem;
namespace {

// Durability. In WAL mode a process killed at any moment loses no commit it acknowledged with either
// NORMAL or FULL. NORMAL syncs the WAL only at checkpoints, so a power cut (a phone dying on an empty
// battery) can roll back the latest commits; FULL syncs the WAL on every commit and covers that too. The
// game writes a handful of values per level, so the price of one sync per write (bench/storage_bench on
// this machine's disk: 0.12-0.21 ms per write with FULL against about 0.02 ms with NORMAL; a read costs
// about 2 microseconds) buys a purchase or a won level never coming back undone. Set explicitly: the
// compiled-in default differs between SQLite builds (a phone build compiles SQLite from its amalgamation).
constexpr const char* kSynchronousSql = "PRAGMA synchronous=FULL";
constexpr int kSynchronousFull = 2;

// A STRICT table with an ANY column stores an integer as INTEGER and text as TEXT, never converting one
// into the other ("007" stays text), so the kind of each value is exactly the kind of its last write.
constexpr const char* kCreateSchemaSql =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, value ANY NOT NULL) STRICT, WITHOUT ROWID;"
    "PRAGMA user_version=1;"
    "COMMIT;";
static_assert(SqliteKeyValueStore::SchemaVersion == 1, "kCreateSchemaSql writes user_version 1");

const char* const kInMemoryNote = "; progress of this run is kept in memory and will NOT be saved";

enum class Verdict { Ok, Damaged, Newer, Unusable };

struct Attempt {
    sqlite3* db = nullptr;
    Verdict verdict = Verdict::Ok;
    std::string reason;
};

// Only these codes say the file itself is bad. Everything else (busy, read-only, I/O, out of memory, no
// permission) is a problem of the moment or of the folder, and the file must not be touched for it.
bool IsDamageCode(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

Attempt& Fail(Attempt& attempt, int rc, std::string reason) {
    attempt.verdict = IsDamageCode(rc) ? Verdict::Damaged : Verdict::Unusable;
    attempt.reason = std::move(reason);
    if (attempt.db) attempt.reason += std::string(": ") + sqlite3_errmsg(attempt.db);
    return attempt;
}

// Runs one fixed statement and keeps the first column of its first row (as text and as integer).
int QueryFirst(sqlite3* db, const char* sql, std::string* text, long long* integer = nullptr) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) {
        const unsigned char* value = sqlite3_column_text(statement, 0);
        if (text) text->assign(value ? reinterpret_cast<const char*>(value) : "");
        if (integer) *integer = sqlite3_column_int64(statement, 0);
        rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
        if (text) text->clear();
        if (integer) *integer = 0;
        rc = SQLITE_OK;
    }
    sqlite3_finalize(statement);
    return rc;
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Opens `path` and proves it is a usable save of this game: the first statement, the journal mode, a
// structural check of every page, and the schema version. Opening alone proves nothing: a garbage file
// fails only at the first statement, and an overwritten page opens and partly reads.
Attempt TryOpen(const std::string& path) {
    Attempt attempt;
    int rc = sqlite3_open_v2(path.c_str(), &attempt.db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXRESCODE, nullptr);
    if (rc != SQLITE_OK) return Fail(attempt, rc, "cannot open it");

    // Until the file has passed the checks, closing must not checkpoint: that would copy the WAL into a
    // damaged file and delete the WAL, destroying what is being kept aside.
    sqlite3_db_config(attempt.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_db_config(attempt.db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    // Start-up may wait for a second instance a little; frames never do (see BusyTimeoutMs).
    sqlite3_busy_timeout(attempt.db, SqliteKeyValueStore::ExitFlushTimeoutMs);

    // An empty file or a save of ours is fine; a database holding tables of some other program is set
    // aside before anything (even the journal mode) is written into it.
    long long firstVersion = 0, tables = 0;
    rc = QueryFirst(attempt.db, "PRAGMA user_version", nullptr, &firstVersion);
    if (rc == SQLITE_OK) rc = QueryFirst(attempt.db, "SELECT count(*) FROM sqlite_schema", nullptr, &tables);
    if (rc != SQLITE_OK) return Fail(attempt, rc, "cannot read it");
    if (firstVersion == 0 && tables > 0) {
        attempt.verdict = Verdict::Damaged;
        attempt.reason = "it is not a save of this game (it holds " + std::to_string(tables) +
                         " tables of another program)";
        return attempt;
    }

    std::string mode;
    rc = QueryFirst(attempt.db, "PRAGMA journal_mode=WAL", &mode);
    if (rc != SQLITE_OK) return Fail(attempt, rc, "cannot read it");
    if (Lower(mode) != "wal") {
        // A file system without shared memory refuses WAL; the rollback journal with FULL sync still
        // commits atomically and durably, so the save stays usable.
        Debug::LogError("save store: " + path + " runs with journal mode \"" + mode +
                        "\" instead of wal; saves stay atomic through the rollback journal");
    }

    rc = sqlite3_exec(attempt.db, kSynchronousSql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return Fail(attempt, rc, "cannot set synchronous=FULL");
    long long synchronous = -1;
    rc = QueryFirst(attempt.db, "PRAGMA synchronous", nullptr, &synchronous);
    if (rc != SQLITE_OK) return Fail(attempt, rc, "cannot read the synchronous level");
    if (synchronous != kSynchronousFull) {
        attempt.verdict = Verdict::Unusable;
        attempt.reason = "synchronous is " + std::to_string(synchronous) + " after setting FULL";
        return attempt;
    }

    std::string check;
    rc = QueryFirst(attempt.db, "PRAGMA quick_check", &check);
    if (rc != SQLITE_OK) return Fail(attempt, rc, "quick_check failed");
    if (check != "ok") {
        // The report spans lines; the log keeps one line per event.
        for (char& c : check) {
            if (c == '\n') c = ' ';
        }
        if (check.size() > 200) check.resize(200);
        attempt.verdict = Verdict::Damaged;
        attempt.reason = "quick_check: " + check;
        return attempt;
    }

    long long version = 0;
    rc = QueryFirst(attempt.db, "PRAGMA user_version", nullptr, &version);
    if (rc != SQLITE_OK) return Fail(attempt, rc, "cannot read the schema version");
    if (version == 0) {
        rc = sqlite3_exec(attempt.db, kCreateSchemaSql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            Fail(attempt, rc, "cannot create the save table");
            sqlite3_exec(attempt.db, "ROLLBACK", nullptr, nullptr, nullptr);
            return attempt;
        }
    } else if (version != SqliteKeyValueStore::SchemaVersion) {
        attempt.verdict = Verdict::Newer;
        attempt.reason = "it has schema version " + std::to_string(version) + " and this build reads " +
                         std::to_string(SqliteKeyValueStore::SchemaVersion);
    }
    return attempt;
}

void Close(sqlite3*& db) {
    if (db) sqlite3_close_v2(db);
    db = nullptr;
}

bool Exists(const fs::path& file) {
    std::error_code ec;
    return fs::symlink_status(file, ec).type() != fs::file_type::not_found;
}

std::uintmax_t SizeOr0(const fs::path& file) {
    std::error_code ec;
    std::uintmax_t size = fs::file_size(file, ec);
    return ec ? 0 : size;
}

// A -wal holding data beside a missing or empty database is what a half-finished move leaves behind.
// SQLite would delete it at open (or replay it into a fresh file), so it is moved aside instead.
bool HasOrphanedWal(const std::string& path) {
    return SizeOr0(path + "-wal") > 0 && (!Exists(path) || SizeOr0(path) == 0);
}

std::string TimeStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

void SyncFolder(const fs::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Renames the database and its -wal and -shm files to one free time-stamped name, keeping the three
// together so the set can still be opened as one database. Returns the new database name, or "" with
// `error` set. The database goes first: should the move stop half way, the -wal left behind is found
// as orphaned at the next start and moved too.
std::string MoveAside(const std::string& path, std::string* error) {
    const std::string base = path + ".damaged-" + TimeStamp();
    std::string target;
    for (int n = 1; n < 1000 && target.empty(); ++n) {
        std::string candidate = n == 1 ? base : base + "-" + std::to_string(n);
        if (!Exists(candidate) && !Exists(candidate + "-wal") && !Exists(candidate + "-shm"))
            target = candidate;
    }
    if (target.empty()) {
        *error = "no free name beside it";
        return {};
    }
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const std::string from = path + suffix;
        if (!Exists(from)) continue;
        std::error_code ec;
        fs::rename(from, target + suffix, ec);
        if (ec) {
            *error = "cannot rename " + from + ": " + ec.message();
            return {};
        }
    }
    SyncFolder(fs::path(path).parent_path());
    return target;
}

}  // namespace

std::unique_ptr<SqliteKeyValueStore> SqliteKeyValueStore::Open(std::string_view folder) {
    if (folder.empty()) return OpenInMemory("no data folder to keep the save in");
    if (folder.find('\0') != std::string_view::npos) return OpenInMemory("the data folder name is invalid");
    // Always absolute: this SQLite reads names starting with "file:" as URIs with options, and a folder
    // given from outside must only ever name a folder.
    std::error_code ec;
    const fs::path absolute = fs::absolute(fs::path(folder), ec);
    if (ec)
        return OpenInMemory("cannot resolve the data folder " + std::string(folder) + ": " + ec.message());
    const std::string path = (absolute / FileName).lexically_normal().string();

    for (int round = 0; round < 2; ++round) {
        Attempt attempt;
        if (HasOrphanedWal(path)) {
            attempt.verdict = Verdict::Damaged;
            attempt.reason = "its -wal file holds data but the database beside it is missing or empty";
        } else {
            attempt = TryOpen(path);
        }
        if (attempt.verdict == Verdict::Ok) {
            std::unique_ptr<SqliteKeyValueStore> store(new SqliteKeyValueStore(attempt.db, path, true));
            attempt.db = nullptr;
            const int rc = store->Prepare();
            if (rc == SQLITE_OK && sqlite3_db_readonly(store->db, "main") == 1) {
                // SQLite falls back to reading a file it may not write; say so instead of failing every
                // write later.
                store->writable = false;
                store->durable = false;
                store->problem = "Progress cannot be saved: the save file is write-protected.";
                Debug::LogError("save store: " + path + " can be read but not written; progress is shown " +
                                "but this run's changes are NOT saved");
                return store;
            }
            if (rc == SQLITE_OK) {
                sqlite3_db_config(store->db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
                sqlite3_busy_timeout(store->db, BusyTimeoutMs);
                Debug::Log("save store: " + path + " (journal " + store->JournalMode() + ", synchronous " +
                           (store->SynchronousLevel() == kSynchronousFull ? "full" : "not full") + ")");
                return store;
            }
            // The version says ours but the table is missing or of another shape: not a save we can read.
            attempt.verdict =
                IsDamageCode(rc) || (rc & 0xff) == SQLITE_ERROR ? Verdict::Damaged : Verdict::Unusable;
            attempt.reason = std::string("its table does not match: ") + sqlite3_errmsg(store->db);
        }
        Close(attempt.db);

        if (attempt.verdict == Verdict::Newer) {
            return OpenInMemory(path + " is left untouched: " + attempt.reason +
                                " (written by a newer version of the game)");
        }
        if (attempt.verdict == Verdict::Unusable) {
            // A folder that cannot be written or a full disk still holds intact progress: read it.
            if (Exists(path) && SizeOr0(path) > 0) {
                if (auto readOnly = OpenReadOnly(path, attempt.reason)) return readOnly;
            }
            return OpenInMemory("cannot use " + path + " (" + attempt.reason + ")");
        }
        if (round == 1)
            return OpenInMemory("the fresh save " + path + " is not usable (" + attempt.reason + ")");

        std::string error;
        const std::string movedTo = MoveAside(path, &error);
        if (movedTo.empty()) {
            return OpenInMemory(path + " is damaged (" + attempt.reason + ") and could not be moved aside (" +
                                error + "); it is left as it is");
        }
        Debug::LogError("save store: " + path + " is damaged (" + attempt.reason + "); moved it to " +
                        movedTo + " together with its -wal and -shm files and started a fresh save");
    }
    return OpenInMemory("cannot open " + path);  // not reached: the second round always returns
}

namespace {

// A file: URI for an absolute path, every byte outside a safe set percent-encoded, so no character of the
// folder's name can add a URI option.
std::string FileUri(const std::string& path, const char* options) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    return uri + "?" + options;
}

// Opens the save for reading only and proves it is ours and whole; null when it is not.
sqlite3* TryOpenReadOnly(const std::string& path) {
    auto attempt = [](const std::string& name, int flags) -> sqlite3* {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(name.c_str(), &db, flags | SQLITE_OPEN_READONLY | SQLITE_OPEN_EXRESCODE,
                            nullptr) != SQLITE_OK) {
            Close(db);
            return nullptr;
        }
        sqlite3_busy_timeout(db, SqliteKeyValueStore::BusyTimeoutMs);
        std::string check;
        long long version = 0;
        if (QueryFirst(db, "PRAGMA quick_check", &check) != SQLITE_OK || check != "ok" ||
            QueryFirst(db, "PRAGMA user_version", nullptr, &version) != SQLITE_OK ||
            version != SqliteKeyValueStore::SchemaVersion) {
            Close(db);
        }
        return db;
    };
    if (sqlite3* db = attempt(path, 0)) return db;
    // A WAL database cannot be read where its -shm file cannot be made (a read-only folder). Without a
    // -wal holding commits the database file alone is the whole save, and can be read as unchanging.
    if (SizeOr0(path + "-wal") > 0) return nullptr;
    return attempt(FileUri(path, "immutable=1"), SQLITE_OPEN_URI);
}

}  // namespace

std::unique_ptr<SqliteKeyValueStore> SqliteKeyValueStore::OpenReadOnly(const std::string& path,
                                                                       const std::string& why) {
    sqlite3* db = TryOpenReadOnly(path);
    if (db == nullptr) return nullptr;
    std::unique_ptr<SqliteKeyValueStore> store(new SqliteKeyValueStore(db, path, false));
    if (store->Prepare() != SQLITE_OK) return nullptr;
    store->writable = false;
    store->problem = "Progress cannot be saved: the save folder cannot be written.";
    Debug::LogError("save store: cannot write " + path + " (" + why +
                    "); its progress is read as it is, but this run's changes are NOT saved");
    return store;
}

std::unique_ptr<SqliteKeyValueStore> SqliteKeyValueStore::OpenHeldBack(std::string_view folder,
                                                                       std::string_view reason,
                                                                       std::string_view problem) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(fs::path(folder), ec);
    const std::string path = ec ? std::string() : (absolute / FileName).lexically_normal().string();
    sqlite3* db = !path.empty() && SizeOr0(path) > 0 ? TryOpenReadOnly(path) : nullptr;
    std::unique_ptr<SqliteKeyValueStore> store;
    if (db != nullptr) {
        store.reset(new SqliteKeyValueStore(db, path, false));
        if (store->Prepare() != SQLITE_OK) store.reset();
    }
    if (store == nullptr) {
        // Nothing to read yet (or not readable now): the run starts from nothing, in memory.
        store = OpenInMemory(std::string(reason) + "; its save could not be read");
    } else {
        Debug::LogError("save store: " + std::string(reason) + "; the progress of " + path +
                        " is read as it is, but this run's changes are NOT saved");
    }
    store->writable = false;
    store->problem = std::string(problem);
    return store;
}

std::unique_ptr<SqliteKeyValueStore> SqliteKeyValueStore::OpenInMemory(std::string_view reason) {
    Debug::LogError("save store: " + std::string(reason) + kInMemoryNote);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXRESCODE,
                        nullptr) != SQLITE_OK ||
        sqlite3_exec(db, kCreateSchemaSql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        Close(db);
    }
    std::unique_ptr<SqliteKeyValueStore> store(new SqliteKeyValueStore(db, "memory", false));
    store->problem = "Progress cannot be saved on this device; it is kept until the game closes.";
    if (store->db && store->Prepare() != SQLITE_OK) {
        Debug::LogError("save store: the in-memory store failed too; nothing of this run is kept");
    }
    return store;
}

SqliteKeyValueStore::SqliteKeyValueStore(sqlite3* connection, std::string filePath, bool isDurable)
    : db(connection), path(std::move(filePath)), durable(isDurable) {}

SqliteKeyValueStore::~SqliteKeyValueStore() {
    if (!pending.empty() && writable && !Flush()) {
        Debug::LogError("save store: " + std::to_string(pending.size()) + " values could not be written to " +
                        path + " before the game closed (the save stayed locked)");
    }
    for (sqlite3_stmt* statement :
         {readStatement, writeStatement, appendStatement, deleteStatement, deleteAllStatement}) {
        sqlite3_finalize(statement);
    }
    Close(db);
}

int SqliteKeyValueStore::Prepare() {
    struct Entry {
        sqlite3_stmt** statement;
        const char* sql;
    };
    // Keys and values only ever travel as bound parameters.
    const Entry entries[] = {
        {&readStatement, "SELECT value FROM kv WHERE key = ?1"},
        {&writeStatement,
         "INSERT INTO kv(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value"},
        {&appendStatement,
         "INSERT INTO kv(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = kv.value || "
         "excluded.value WHERE typeof(kv.value) = 'text'"},
        {&deleteStatement, "DELETE FROM kv WHERE key = ?1"},
        {&deleteAllStatement, "DELETE FROM kv"},
    };
    for (const Entry& entry : entries) {
        const int rc =
            sqlite3_prepare_v3(db, entry.sql, -1, SQLITE_PREPARE_PERSISTENT, entry.statement, nullptr);
        if (rc != SQLITE_OK) return rc;
    }
    return SQLITE_OK;
}

namespace {

// An empty view may carry a null pointer, which SQLite would bind as NULL instead of "".
int BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    return sqlite3_bind_text64(statement, index, text.data() ? text.data() : "", text.size(), SQLITE_STATIC,
                               SQLITE_UTF8);
}

// Leaves a statement ready for the next use and drops its pointers into the caller's strings.
struct StatementReset {
    sqlite3_stmt* statement;
    ~StatementReset() {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
};

}  // namespace

void SqliteKeyValueStore::LogFailure(const char* what, std::string_view key) {
    Debug::LogError(std::string("save store: cannot ") + what + " key \"" + std::string(key) + "\" in " +
                    Describe() + ": " + (db ? sqlite3_errmsg(db) : "the store has no database"));
}

bool SqliteKeyValueStore::Read(std::string_view key, Kind kind, long long* integer, std::string* text) {
    RetryPending(false);
    if (auto it = pending.find(key); it != pending.end()) {
        // The value this run set last, still on its way to the disk.
        const Pending& p = it->second;
        if (p.op == Pending::Op::Deleted) return false;
        if (kind == Kind::Integer && p.op == Pending::Op::Integer && p.integer >= INT_MIN &&
            p.integer <= INT_MAX) {
            *integer = p.integer;
            return true;
        }
        if (kind == Kind::Text && p.op == Pending::Op::Text) {
            *text = p.text;
            return true;
        }
        return false;
    }
    if (!readStatement) {
        LogFailure("read", key);
        return false;
    }
    StatementReset reset{readStatement};
    int rc = BindText(readStatement, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_step(readStatement);
    if (rc == SQLITE_DONE) return false;
    if (rc != SQLITE_ROW) {
        LogFailure("read", key);
        return false;
    }
    const int type = sqlite3_column_type(readStatement, 0);
    if (kind == Kind::Integer && type == SQLITE_INTEGER) {
        const long long value = sqlite3_column_int64(readStatement, 0);
        if (value >= INT_MIN && value <= INT_MAX) {
            *integer = value;
            return true;
        }
    } else if (kind == Kind::Text && type == SQLITE_TEXT) {
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(readStatement, 0));
        text->assign(bytes ? bytes : "", static_cast<std::size_t>(sqlite3_column_bytes(readStatement, 0)));
        return true;
    }
    if (mismatchLogged.find(key) == mismatchLogged.end()) {
        mismatchLogged.emplace(key);
        Debug::LogError("save store: key \"" + std::string(key) + "\" in " + Describe() + " does not hold " +
                        (kind == Kind::Integer ? "a 32-bit integer" : "a string") + "; reading the default");
    }
    return false;
}

namespace {

bool IsBusy(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

}  // namespace

void SqliteKeyValueStore::Queue(std::string_view key, Pending value, const char* why) {
    pending.insert_or_assign(std::string(key), std::move(value));
    if (!writable) return;  // said once at open
    if (!busyLogged) {
        busyLogged = true;
        Debug::LogError("save store: " + path + " " + why + "; key \"" + std::string(key) +
                        "\" and later writes wait in memory and are retried (the last value of each key)");
    }
}

bool SqliteKeyValueStore::WritePending() {
    if (pending.empty()) return true;
    if (!db || sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    bool ok = true;
    for (const auto& [key, value] : pending) {
        sqlite3_stmt* statement = value.op == Pending::Op::Deleted ? deleteStatement : writeStatement;
        StatementReset reset{statement};
        int rc = BindText(statement, 1, key);
        if (rc == SQLITE_OK && value.op == Pending::Op::Integer)
            rc = sqlite3_bind_int64(statement, 2, value.integer);
        if (rc == SQLITE_OK && value.op == Pending::Op::Text) rc = BindText(statement, 2, value.text);
        if (rc == SQLITE_OK) rc = sqlite3_step(statement);
        if (rc != SQLITE_DONE) {
            ok = false;
            break;
        }
    }
    if (ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) {
        Debug::Log("save store: " + std::to_string(pending.size()) + " waiting values written to " + path);
        pending.clear();
        busyLogged = false;
        DataFolder::Persist();
        return true;
    }
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

void SqliteKeyValueStore::RetryPending(bool force) {
    if (pending.empty() || !writable) return;
    const auto now = std::chrono::steady_clock::now();
    if (!force && now - lastRetry < std::chrono::milliseconds(RetryIntervalMs)) return;
    lastRetry = now;
    WritePending();
}

bool SqliteKeyValueStore::Flush() {
    if (pending.empty()) return true;
    if (!writable || !db) return false;
    sqlite3_busy_timeout(db, ExitFlushTimeoutMs);
    const bool ok = WritePending();
    sqlite3_busy_timeout(db, BusyTimeoutMs);
    return ok;
}

bool SqliteKeyValueStore::Write(std::string_view key, const long long* integer, std::string_view text) {
    Pending value{integer ? Pending::Op::Integer : Pending::Op::Text, integer ? *integer : 0,
                  integer ? std::string() : std::string(text)};
    if (!writable) {
        Queue(key, std::move(value), "cannot be written");
        return false;
    }
    RetryPending(false);
    if (!writeStatement) {
        LogFailure("write", key);
        return false;
    }
    int rc = SQLITE_OK;
    {
        StatementReset reset{writeStatement};
        rc = BindText(writeStatement, 1, key);
        if (rc == SQLITE_OK) {
            rc =
                integer ? sqlite3_bind_int64(writeStatement, 2, *integer) : BindText(writeStatement, 2, text);
        }
        if (rc == SQLITE_OK) rc = sqlite3_step(writeStatement);
    }
    if (IsBusy(rc)) {
        Queue(key, std::move(value), "is held by another process");
        return false;
    }
    if (rc != SQLITE_DONE) {
        LogFailure("write", key);
        return false;
    }
    pending.erase(std::string(key));
    mismatchLogged.erase(std::string(key));
    DataFolder::Persist();
    return true;
}

int SqliteKeyValueStore::GetInt(std::string_view key, int defaultValue) {
    long long value = 0;
    return Read(key, Kind::Integer, &value, nullptr) ? static_cast<int>(value) : defaultValue;
}

bool SqliteKeyValueStore::SetInt(std::string_view key, int value) {
    const long long wide = value;
    return Write(key, &wide, {});
}

bool SqliteKeyValueStore::SetInts(std::initializer_list<IntValue> values) {
    auto queueAll = [&](const char* why) {
        for (const auto& [key, value] : values) Queue(key, Pending{Pending::Op::Integer, value, {}}, why);
    };
    // The queue is written in one transaction, so values that wait there still land together.
    if (!writable) {
        queueAll("cannot be written");
        return false;
    }
    RetryPending(false);
    if (!writeStatement || values.size() == 0) return writeStatement != nullptr;
    const int begin = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (IsBusy(begin)) {
        queueAll("is held by another process");
        return false;
    }
    if (begin != SQLITE_OK) {
        LogFailure("write", values.begin()->first);
        return false;
    }
    int rc = SQLITE_OK;
    std::string_view failed;
    for (const auto& [key, value] : values) {
        StatementReset reset{writeStatement};
        rc = BindText(writeStatement, 1, key);
        if (rc == SQLITE_OK) rc = sqlite3_bind_int64(writeStatement, 2, value);
        if (rc == SQLITE_OK) rc = sqlite3_step(writeStatement);
        if (rc != SQLITE_DONE) {
            failed = key;
            break;
        }
    }
    if (rc == SQLITE_DONE) rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        for (const auto& [key, value] : values) {
            pending.erase(std::string(key));
            mismatchLogged.erase(std::string(key));
        }
        DataFolder::Persist();
        return true;
    }
    if (!IsBusy(rc)) LogFailure("write", failed.empty() ? values.begin()->first : failed);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    if (IsBusy(rc)) queueAll("is held by another process");
    return false;
}

std::string SqliteKeyValueStore::GetString(std::string_view key, std::string_view defaultValue) {
    std::string value;
    return Read(key, Kind::Text, nullptr, &value) ? value : std::string(defaultValue);
}

bool SqliteKeyValueStore::SetString(std::string_view key, std::string_view value) {
    return Write(key, nullptr, value);
}

bool SqliteKeyValueStore::AppendString(std::string_view key, std::string_view suffix) {
    auto appendInMemory = [&](const char* why) {
        // The text the game sees now (queued or saved), grown by the suffix, joins the queue whole.
        const bool holdsInteger = HasKey(key) && GetString(key, "\x01") == "\x01";
        if (holdsInteger) {
            Debug::LogError("save store: cannot append to key \"" + std::string(key) + "\" in " + Describe() +
                            ": it holds an integer; left as it is");
            return false;
        }
        std::string text = GetString(key);
        text.append(suffix);
        Queue(key, Pending{Pending::Op::Text, 0, std::move(text)}, why);
        return false;
    };
    if (!writable) return appendInMemory("cannot be written");
    RetryPending(false);
    if (pending.count(key) > 0) return appendInMemory("is held by another process");
    if (!appendStatement) {
        LogFailure("append to", key);
        return false;
    }
    int rc = SQLITE_OK;
    {
        StatementReset reset{appendStatement};
        rc = BindText(appendStatement, 1, key);
        if (rc == SQLITE_OK) rc = BindText(appendStatement, 2, suffix);
        if (rc == SQLITE_OK) rc = sqlite3_step(appendStatement);
    }
    if (IsBusy(rc)) return appendInMemory("is held by another process");
    if (rc != SQLITE_DONE) {
        LogFailure("append to", key);
        return false;
    }
    if (sqlite3_changes(db) == 0) {
        Debug::LogError("save store: cannot append to key \"" + std::string(key) + "\" in " + Describe() +
                        ": it holds an integer; left as it is");
        return false;
    }
    DataFolder::Persist();
    return true;
}

bool SqliteKeyValueStore::HasKey(std::string_view key) {
    if (auto it = pending.find(key); it != pending.end()) return it->second.op != Pending::Op::Deleted;
    if (!readStatement) return false;
    StatementReset reset{readStatement};
    int rc = BindText(readStatement, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_step(readStatement);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) LogFailure("look up", key);
    return rc == SQLITE_ROW;
}

bool SqliteKeyValueStore::RunKeyStatement(sqlite3_stmt* statement, std::string_view key, const char* what) {
    if (!statement) {
        LogFailure(what, key);
        return false;
    }
    StatementReset reset{statement};
    int rc = SQLITE_OK;
    if (sqlite3_bind_parameter_count(statement) > 0) rc = BindText(statement, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_step(statement);
    if (rc != SQLITE_DONE) {
        LogFailure(what, key);
        return false;
    }
    return true;
}

bool SqliteKeyValueStore::DeleteKey(std::string_view key) {
    if (!writable) {
        Queue(key, Pending{Pending::Op::Deleted, 0, {}}, "cannot be written");
        return false;
    }
    RetryPending(false);
    if (!RunKeyStatement(deleteStatement, key, "delete")) {
        if (db && IsBusy(sqlite3_extended_errcode(db)))
            Queue(key, Pending{Pending::Op::Deleted, 0, {}}, "is held by another process");
        return false;
    }
    pending.erase(std::string(key));
    mismatchLogged.erase(std::string(key));
    DataFolder::Persist();
    return true;
}

bool SqliteKeyValueStore::DeleteAll() {
    if (!writable) return false;
    if (!RunKeyStatement(deleteAllStatement, "(every key)", "delete")) return false;
    pending.clear();
    mismatchLogged.clear();
    DataFolder::Persist();
    return true;
}

std::string SqliteKeyValueStore::JournalMode() {
    std::string mode;
    if (!db || QueryFirst(db, "PRAGMA journal_mode", &mode) != SQLITE_OK) return {};
    return Lower(mode);
}

int SqliteKeyValueStore::SynchronousLevel() {
    long long level = -1;
    if (!db || QueryFirst(db, "PRAGMA synchronous", nullptr, &level) != SQLITE_OK) return -1;
    return static_cast<int>(level);
}

}  // namespace eng
