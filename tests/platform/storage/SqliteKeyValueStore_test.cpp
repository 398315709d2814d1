/*
 * Tests the key-value save store against real files: what survives a reopen, a killed writer,
 * damaged or foreign files, a newer schema, a lock held elsewhere and a folder that cannot be
 * written. Many tests act on one store, close it and open another on the same folder, because a
 * second store proves that a value reached the disk. The fixture collects log lines, which tests
 * count to pin down how often a problem is reported. Two helpers play the outside world: a second
 * SQLite connection that can hold the write lock, and a forked child that sees the folder
 * read-only.
 */
#include "platform/storage/SqliteKeyValueStore.h"
#include "platform/engine/Runtime.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "support/AssetFolder.h"

namespace eng {
namespace {
namespace fs = std::filesystem;

// Binary mode keeps the bytes exact for comparison. A file that cannot be opened yields an empty
// string.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string RandomBytes(std::size_t count) {
    std::string bytes(count, '\0');
    for (char& b : bytes) b = static_cast<char>(Random::Range(0, 256));
    return bytes;
}

// A fresh data folder on the build tree's disk for each test, and every line the store logs.
class SaveFolder : public ::testing::Test {
protected:
    eng::Runtime runtime{eng::Runtime::Options::Bare()};  // made first, ended last
protected:
    void SetUp() override {
        // A fixed seed makes the random bytes and kill counts repeat from run to run; process
        // timing still varies.
        Random::Seed(20261223);
        Debug::SetEchoToStderr(false);
        // The sink captures this fixture, so TearDown has to remove it before lines is destroyed.
        // Stores local to a test are closed by then, and what they log while closing is still
        // collected.
        Debug::SetSink([this](std::string_view line) { lines.emplace_back(line); });
    }
    void TearDown() override {
        Debug::SetSink({});
        Debug::SetEchoToStderr(true);
    }

    std::unique_ptr<SqliteKeyValueStore> Open() { return SqliteKeyValueStore::Open(folder.string()); }
    fs::path SavePath() const { return folder / "save.db"; }

    // The names of everything in the folder that was moved aside.
    std::vector<std::string> DamagedFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (name.find(".damaged-") != std::string::npos) names.push_back(name);
        }
        // Sorting puts a set-aside database ahead of its -shm and -wal companions, since its name
        // is a prefix of theirs; callers rely on that for the first entry.
        std::sort(names.begin(), names.end());
        return names;
    }

    int CountLines(std::string_view part) const {
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(part) != std::string::npos;
        }));
    }

    const test_support::AssetFolder dataFolder;
    const fs::path& folder = dataFolder.root;
    std::vector<std::string> lines;
};

TEST_F(SaveFolder, ValuesSurviveClosingAndReopening) {
    // Larger than the biggest page SQLite allows (65536 bytes), so this value has to span several
    // pages.
    const std::string longText(100000, 'x');
    {
        auto store = Open();
        ASSERT_TRUE(store->IsDurable());
        EXPECT_EQ(store->JournalMode(), "wal");
        EXPECT_EQ(store->SynchronousLevel(), 2);  // FULL
        EXPECT_EQ(store->Describe(), SavePath().string());
        EXPECT_TRUE(store->SetInt("max", INT_MAX));
        EXPECT_TRUE(store->SetInt("min", INT_MIN));
        EXPECT_TRUE(store->SetInt("zero", 0));
        EXPECT_TRUE(store->SetString("empty", ""));
        EXPECT_TRUE(store->SetString("name", "Cowboy Hat \xc3\xa9"));
        EXPECT_TRUE(store->SetString("long", longText));
        EXPECT_TRUE(store->SetInt("gone", 5));
        EXPECT_TRUE(store->SetInt("rewritten", 1));
        EXPECT_TRUE(store->SetInt("rewritten", 2));
        EXPECT_TRUE(store->DeleteKey("gone"));
        // Deleting an absent key counts as success.
        EXPECT_TRUE(store->DeleteKey("never-there"));
    }
    {
        auto store = Open();
        ASSERT_TRUE(store->IsDurable());
        EXPECT_EQ(store->GetInt("max"), INT_MAX);
        EXPECT_EQ(store->GetInt("min"), INT_MIN);
        EXPECT_TRUE(store->HasKey("zero"));
        // The default differs from the stored value, so a 0 can only come from the store, not from
        // a missing key.
        EXPECT_EQ(store->GetInt("zero", 9), 0);
        EXPECT_TRUE(store->HasKey("empty"));
        EXPECT_EQ(store->GetString("empty", "default"), "");
        EXPECT_EQ(store->GetString("name"), "Cowboy Hat \xc3\xa9");
        EXPECT_EQ(store->GetString("long"), longText);
        EXPECT_FALSE(store->HasKey("gone"));
        EXPECT_EQ(store->GetInt("gone", -1), -1);
        EXPECT_EQ(store->GetInt("rewritten"), 2);
        EXPECT_TRUE(store->DeleteAll());
    }
    {
        auto store = Open();
        EXPECT_FALSE(store->HasKey("max"));
        EXPECT_FALSE(store->HasKey("name"));
    }
    // The file itself records WAL mode (header bytes 18 and 19) and the schema version (offset 60).
    const std::string header = ReadFile(SavePath()).substr(0, 100);
    ASSERT_EQ(header.size(), 100u);
    EXPECT_EQ(header[18], 2);
    EXPECT_EQ(header[19], 2);
    EXPECT_EQ(header.substr(60, 4), std::string("\0\0\0\1", 4));
    EXPECT_TRUE(DamagedFiles().empty());
}

TEST_F(SaveFolder, IntegersAndStringsStayApart) {
    {
        auto store = Open();
        EXPECT_TRUE(store->SetInt("count", 7));
        EXPECT_TRUE(store->SetString("label", "7"));
        EXPECT_TRUE(store->SetString("code", "007"));
        EXPECT_TRUE(store->SetString("switched", "text first"));
        EXPECT_TRUE(store->SetInt("switched", 3));
    }
    auto store = Open();
    EXPECT_EQ(store->GetInt("count"), 7);
    EXPECT_EQ(store->GetString("count", "none"), "none");
    EXPECT_EQ(store->GetString("count", "none"), "none");
    EXPECT_EQ(store->GetString("label"), "7");
    EXPECT_EQ(store->GetInt("label", -5), -5);
    EXPECT_EQ(store->GetString("code"), "007");  // never turned into the number 7
    EXPECT_EQ(store->GetInt("switched"), 3);
    EXPECT_EQ(store->GetString("switched", "none"), "none");
    // One line per key read as the wrong kind, however often it is read.
    EXPECT_EQ(CountLines("key \"count\""), 1);
    EXPECT_EQ(CountLines("key \"label\""), 1);
}

TEST_F(SaveFolder, KeysHoldingQuotesAndSqlAreOnlyKeys) {
    // Several of these would change a statement or act as wildcards if they were pasted into SQL.
    // The last one needs its length of 10, since the plain constructor would stop at the embedded
    // zero and give "nul".
    const std::vector<std::string> keys = {
        "'; DROP TABLE kv; --",
        "\"",
        "'",
        "x' OR '1'='1",
        "key\") DO UPDATE SET value = 0; --",
        "",
        "%",
        "_",
        "a\\b",
        "line\nbreak",
        std::string("nul\0inside", 10),
    };
    {
        auto store = Open();
        for (std::size_t i = 0; i < keys.size(); ++i) {
            // Each key gets a value of its own, so two keys falling together would show: the empty
            // key at index 5 holds 105, for example.
            EXPECT_TRUE(store->SetInt(keys[i], static_cast<int>(i) + 100)) << i;
        }
        // Keys that would match everything if they were spliced into SQL match nothing here.
        EXPECT_FALSE(store->HasKey("' OR 1=1 --"));
        // Reports success without a match; the loop after reopening shows that no real key was
        // removed.
        EXPECT_TRUE(store->DeleteKey("' OR 1=1 --"));
        EXPECT_FALSE(store->HasKey("nul"));
    }
    auto store = Open();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(store->GetInt(keys[i], -1), static_cast<int>(i) + 100) << i;
    }
}

TEST_F(SaveFolder, AppendGrowsTextAndLeavesIntegersAlone) {
    auto store = Open();
    EXPECT_TRUE(store->AppendString("list", ",a"));
    EXPECT_TRUE(store->AppendString("list", ",b"));
    EXPECT_EQ(store->GetString("list"), ",a,b");
    EXPECT_TRUE(store->SetInt("number", 4));
    // An integer is refused, not converted to text, and keeps its value.
    EXPECT_FALSE(store->AppendString("number", ",c"));
    EXPECT_EQ(store->GetInt("number"), 4);
    EXPECT_EQ(CountLines("append to key \"number\""), 1);
}

// A writer killed at random moments, 30 times: each reopen must find a healthy store holding the last
// value the writer reported as saved, or the one it was saving when it died.
TEST_F(SaveFolder, KilledWriterNeverLosesAnAcknowledgedValue) {
    // Carries the counter from round to round, as the rounds share one save file.
    int stored = 0;
    for (int round = 0; round < 30; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        // No store is open in the parent here: a SQLite connection must not be carried across a
        // fork, and the one opened at the end of a round closes with the loop body.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            // The child leaves through _exit, so the destructors and test reporting it inherited
            // from the parent do not run a second time. Its exit codes 3, 4 and 5 would appear in
            // the WIFSIGNALED message.
            auto store = Open();
            if (!store->IsDurable()) ::_exit(3);
            for (int value = store->GetInt("counter");;) {
                ++value;
                if (!store->SetInt("counter", value)) ::_exit(4);
                // Sent only after SetInt returned true, which makes it an acknowledgement. An int
                // is far below the pipe's atomic write size, so a kill cannot leave half a value
                // in the pipe.
                if (::write(fds[1], &value, sizeof value) != sizeof value) ::_exit(5);
            }
        }
        ::close(fds[1]);
        // Sometimes before the first write is acknowledged (while the child opens the store).
        const int acksBeforeKill = Random::Range(0, 40);
        // If the kill comes before any acknowledgement, the value of the previous round is the
        // floor.
        int lastAck = stored;
        int value = 0;
        for (int seen = 0; seen < acksBeforeKill && ::read(fds[0], &value, sizeof value) == sizeof value;)
            lastAck = value, ++seen;
        if (acksBeforeKill == 0) ::usleep(static_cast<useconds_t>(Random::Range(0, 4000)));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        // Waiting first, with the parent's own write end closed above, makes the drain loop below
        // end at end-of-file instead of blocking.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer stopped by itself with " << WEXITSTATUS(status);
        // Whatever reached the pipe before the kill was acknowledged as well.
        while (::read(fds[0], &value, sizeof value) == sizeof value) lastAck = value;
        ::close(fds[0]);

        auto store = Open();
        ASSERT_TRUE(store->IsDurable()) << "round " << round;
        const int now = store->GetInt("counter");
        EXPECT_GE(now, lastAck) << "round " << round;
        // The one extra covers a value committed but not yet reported: with 60 acknowledged, 60
        // and 61 are both right, while 59 is a loss.
        EXPECT_LE(now, lastAck + 1) << "round " << round;
        stored = now;
    }
    EXPECT_GT(stored, 30);
    EXPECT_TRUE(DamagedFiles().empty());
    EXPECT_EQ(CountLines("ERROR"), 0);
}

// "save.db.damaged-" + YYYYMMDD-HHMMSS.
bool IsStampedName(const std::string& name) {
    const std::string prefix = "save.db.damaged-";
    // Eight date digits, a dash and six time digits make 15 characters after the prefix, with the
    // dash at offset 8. Only the shape is checked, so a month of 99 would pass.
    if (name.size() != prefix.size() + 15 || name.compare(0, prefix.size(), prefix) != 0) return false;
    for (std::size_t i = prefix.size(); i < name.size(); ++i) {
        const bool dash = i == prefix.size() + 8;
        if (dash ? name[i] != '-' : !std::isdigit(static_cast<unsigned char>(name[i]))) return false;
    }
    return true;
}

struct DamageCase {
    const char* name;
    std::function<void(const fs::path& save)> damage;
    bool databaseRemains;  // false when only the -wal is left
};

void PrintTo(const DamageCase& damageCase, std::ostream* out) {
    *out << damageCase.name;
}

class DamagedSave : public SaveFolder, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedSave, IsMovedAsideWithItsWalAndShmAndAFreshSaveStarts) {
    {
        auto store = Open();
        for (int i = 0; i < 400; ++i) {
            ASSERT_TRUE(store->SetString("key" + std::to_string(i),
                                         std::string(64, static_cast<char>('a' + i % 26))));
        }
    }
    // Beyond 32768 bytes, halving the file cuts real content, and the page overwritten at offset
    // 12288 is one that exists.
    ASSERT_GT(fs::file_size(SavePath()), 8u * 4096u);
    GetParam().damage(SavePath());
    // Stand-ins for the files a killed game leaves beside its database; they must move along unchanged.
    const std::string wal = "leftover write-ahead log " + RandomBytes(5000);
    WriteFile(SavePath().string() + "-wal", wal);
    WriteFile(SavePath().string() + "-shm", RandomBytes(32768));
    const std::string damaged = GetParam().databaseRemains ? ReadFile(SavePath()) : std::string();
    lines.clear();

    auto store = Open();

    ASSERT_TRUE(store->IsDurable());
    EXPECT_FALSE(store->HasKey("key0"));
    EXPECT_FALSE(store->HasKey("key399"));
    EXPECT_TRUE(store->SetInt("after", 1));

    const std::vector<std::string> moved = DamagedFiles();
    // Database, -wal and -shm, or just the last two when the database itself was removed.
    ASSERT_EQ(moved.size(), GetParam().databaseRemains ? 3u : 2u);
    // With the database present the first name is already the bare one. Without it the first ends
    // in -shm, and cutting those 4 characters gives the base that the stamp check expects.
    std::string base = moved[0];
    for (const char* suffix : {"-wal", "-shm"}) {
        if (base.ends_with(suffix)) base.resize(base.size() - 4);
    }
    ASSERT_TRUE(IsStampedName(base)) << base;
    EXPECT_EQ(ReadFile(folder / (base + "-wal")), wal);
    EXPECT_TRUE(fs::exists(folder / (base + "-shm")));
    if (GetParam().databaseRemains) {
        EXPECT_EQ(ReadFile(folder / base), damaged);
    }

    ASSERT_EQ(CountLines("is damaged"), 1);
    const std::string& line = *std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("is damaged") != std::string::npos;
    });
    EXPECT_EQ(line.rfind("ERROR: ", 0), 0u) << line;
    // The space after the path matters: the new name also starts with the save's path, so without
    // it the moved file alone would satisfy this check.
    EXPECT_NE(line.find(SavePath().string() + " "), std::string::npos) << line;
    EXPECT_NE(line.find((folder / base).string()), std::string::npos) << line;
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;

    // Closed before reopening, so the value is read back from the fresh save on disk.
    store.reset();
    EXPECT_EQ(Open()->GetInt("after"), 1);
}

// The cases spoil the file at different depths: 60 bytes end inside SQLite's 100-byte header, and
// halving the file leaves the header whole but drops later pages.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedSave,
    ::testing::Values(
        DamageCase{"TruncatedToHalf",
                   [](const fs::path& save) { fs::resize_file(save, fs::file_size(save) / 2); }, true},
        DamageCase{"TruncatedInsideTheHeader", [](const fs::path& save) { fs::resize_file(save, 60); }, true},
        DamageCase{"Garbage", [](const fs::path& save) { WriteFile(save, RandomBytes(3 * 4096)); }, true},
        DamageCase{"OverwrittenPage",
                   [](const fs::path& save) {
                       // Replaces the fourth 4096-byte page, bytes 12288 to 16383, and keeps the
                       // file's length, so neither the header nor the size gives the damage away.
                       std::string bytes = ReadFile(save);
                       bytes.replace(3 * 4096, 4096, RandomBytes(4096));
                       WriteFile(save, bytes);
                   },
                   true},
        DamageCase{"OnlyTheWalLeft", [](const fs::path& save) { fs::remove(save); }, false}),
    [](const ::testing::TestParamInfo<DamageCase>& param) { return std::string(param.param.name); });

TEST_F(SaveFolder, EachDamageKeepsItsOwnSetAside) {
    for (int i = 0; i < 2; ++i) {
        // Both rounds can fall within the same second, the resolution of the stamp, yet the two
        // files need separate names. The first 16 bytes, "not a database 0" or "not a database 1",
        // tell them apart.
        WriteFile(SavePath(), "not a database " + std::to_string(i) + RandomBytes(4096));
        ASSERT_TRUE(Open()->IsDurable());
    }
    const std::vector<std::string> moved = DamagedFiles();
    ASSERT_EQ(moved.size(), 2u);
    std::vector<std::string> contents = {ReadFile(folder / moved[0]).substr(0, 16),
                                         ReadFile(folder / moved[1]).substr(0, 16)};
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents[0], "not a database 0");
    EXPECT_EQ(contents[1], "not a database 1");
}

TEST_F(SaveFolder, ASaveOfANewerGameIsLeftUntouched) {
    {
        auto store = Open();
        ASSERT_TRUE(store->SetInt("Coins", 50));
    }
    std::string bytes = ReadFile(SavePath());
    // The lowest byte of the big-endian version field at offset 60, so version 1 becomes 2.
    bytes[63] = 2;  // user_version 2
    WriteFile(SavePath(), bytes);
    lines.clear();
    {
        auto store = Open();
        EXPECT_FALSE(store->IsDurable());
        EXPECT_EQ(store->Describe(), "memory");
        EXPECT_EQ(store->GetInt("Coins", -1), -1);
        EXPECT_TRUE(store->SetInt("Coins", 1));  // kept for this run only
        EXPECT_EQ(store->GetInt("Coins"), 1);
    }
    EXPECT_EQ(ReadFile(SavePath()), bytes);
    EXPECT_TRUE(DamagedFiles().empty());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("newer version"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("will NOT be saved"), std::string::npos) << lines[0];
}

TEST_F(SaveFolder, AFolderThatCannotBeUsedFallsBackToMemoryWithOneLine) {
    WriteFile(folder / "not-a-folder", "a file where the folder should be");
    for (const std::string& where : {(folder / "not-a-folder").string(), std::string()}) {
        lines.clear();
        auto store = SqliteKeyValueStore::Open(where);
        EXPECT_FALSE(store->IsDurable()) << where;
        EXPECT_TRUE(store->SetString("CurrentHat", "Crown"));
        EXPECT_EQ(store->GetString("CurrentHat"), "Crown");
        ASSERT_EQ(lines.size(), 1u) << where;
        EXPECT_EQ(lines[0].rfind("ERROR: save store: ", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find("will NOT be saved"), std::string::npos) << lines[0];
    }
    EXPECT_EQ(ReadFile(folder / "not-a-folder"), "a file where the folder should be");
}

TEST_F(SaveFolder, CurrentStoreIsTheInstalledOneOrALoudMemoryStore) {
    // Takes out whatever store was installed, so the test can put it back at the end, and leaves
    // none in place.
    auto previous = KeyValueStore::InstallCurrent(nullptr);
    KeyValueStore& fallback = KeyValueStore::Current();
    EXPECT_FALSE(fallback.IsDurable());
    EXPECT_EQ(CountLines("no save store was installed"), 1);
    EXPECT_EQ(&KeyValueStore::Current(), &fallback);  // created once

    KeyValueStore::InstallCurrent(Open());
    EXPECT_TRUE(KeyValueStore::Current().IsDurable());
    EXPECT_TRUE(KeyValueStore::Current().SetInt("Coins", 12));
    KeyValueStore::InstallCurrent(std::move(previous));  // closes the file store
    EXPECT_EQ(Open()->GetInt("Coins"), 12);
}

// Runs SQL on its own connection, the way another program (or a second game) would.
class OtherConnection {
public:
    explicit OtherConnection(const fs::path& file) { sqlite3_open(file.c_str(), &db); }
    // Closing a connection rolls back its open transaction, which is how the tests below let go of
    // a held write lock.
    ~OtherConnection() { sqlite3_close_v2(db); }
    int Exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

private:
    sqlite3* db = nullptr;
};

TEST_F(SaveFolder, ADatabaseOfAnotherProgramIsSetAsideNotAdopted) {
    {
        OtherConnection other(SavePath());
        // A well-formed SQLite file, so a corruption check would not reject it; what gives it away
        // is its content.
        ASSERT_EQ(other.Exec("CREATE TABLE photos(id INTEGER PRIMARY KEY, name TEXT);"
                             "INSERT INTO photos(name) VALUES('beach')"),
                  SQLITE_OK);
    }
    const std::string bytes = ReadFile(SavePath());
    auto store = Open();
    EXPECT_TRUE(store->IsDurable());
    EXPECT_EQ(store->SaveProblem(), "");
    EXPECT_TRUE(store->SetInt("Coins", 3));
    const std::vector<std::string> moved = DamagedFiles();
    ASSERT_FALSE(moved.empty());
    EXPECT_EQ(ReadFile(folder / moved[0]), bytes) << "kept byte for byte";
    EXPECT_EQ(CountLines("not a save of this game"), 1);
}

TEST_F(SaveFolder, AnEmptyFileIsANewSave) {
    // SQLite treats a zero-length file as an empty database, so there is nothing to set aside.
    WriteFile(SavePath(), "");
    auto store = Open();
    EXPECT_TRUE(store->IsDurable());
    EXPECT_TRUE(store->SetInt("CurrentLevel", 1));
    EXPECT_TRUE(DamagedFiles().empty());
}

TEST_F(SaveFolder, ASaveHeldByAnotherProcessQueuesTheLastValueOfEachKeyAndFlushesIt) {
    auto store = Open();
    ASSERT_TRUE(store->SetInt("Coins", 1));
    ASSERT_TRUE(store->SetString("PurchasedSkins", ",Cap"));
    auto other = std::make_unique<OtherConnection>(SavePath());
    ASSERT_EQ(other->Exec("BEGIN IMMEDIATE"), SQLITE_OK);  // holds the write lock

    EXPECT_FALSE(store->SetInt("Coins", 2)) << "not on disk yet";
    EXPECT_FALSE(store->SetInt("Coins", 3));
    EXPECT_FALSE(store->AppendString("PurchasedSkins", ",Crown"));
    EXPECT_FALSE(store->DeleteKey("LoseStrick"));
    EXPECT_EQ(store->GetInt("Coins"), 3) << "the game reads what it set";
    EXPECT_EQ(store->GetString("PurchasedSkins"), ",Cap,Crown");
    // Five queued changes would be too many to expect: the second Coins value replaced the first,
    // and deleting the absent LoseStrick is queued too, so four calls leave three keys.
    EXPECT_EQ(store->PendingCount(), 3u);
    EXPECT_FALSE(store->Flush()) << "still held";
    EXPECT_EQ(CountLines("is held by another process"), 1) << "said once, not per write";

    other.reset();  // the other process lets go
    EXPECT_TRUE(store->Flush());
    EXPECT_EQ(store->PendingCount(), 0u);
    store.reset();
    auto reopened = Open();
    EXPECT_EQ(reopened->GetInt("Coins"), 3);
    EXPECT_EQ(reopened->GetString("PurchasedSkins"), ",Cap,Crown");
}

TEST_F(SaveFolder, IntegersSetTogetherLandTogetherOrWaitTogether) {
    auto store = Open();
    ASSERT_TRUE(store->SetInts({{"Coins", 50}, {"WonLevel", 0}}));
    store.reset();
    store = Open();
    EXPECT_EQ(store->GetInt("Coins"), 50);
    // The -1 default tells a stored 0 from a key that never arrived.
    EXPECT_EQ(store->GetInt("WonLevel", -1), 0);

    auto other = std::make_unique<OtherConnection>(SavePath());
    ASSERT_EQ(other->Exec("BEGIN IMMEDIATE"), SQLITE_OK);
    EXPECT_FALSE(store->SetInts({{"Coins", 110}, {"WonLevel", 1}})) << "held: not on disk yet";
    EXPECT_EQ(store->GetInt("Coins"), 110) << "the game reads what it set";
    EXPECT_EQ(store->GetInt("WonLevel", -1), 1);
    EXPECT_EQ(store->PendingCount(), 2u) << "both wait, so both are written in the same transaction";
    other.reset();
    EXPECT_TRUE(store->Flush());
    store.reset();
    auto reopened = Open();
    EXPECT_EQ(reopened->GetInt("Coins"), 110);
    EXPECT_EQ(reopened->GetInt("WonLevel", -1), 1);
}

// The windowed game opens its save on a worker while its window opens and plays on it from the main
// thread: the worker sets a damaged save aside and says so, and the store it hands over is the game's.
TEST_F(SaveFolder, AStoreOpenedOnAWorkerIsTheMainThreadsToUse) {
    WriteFile(SavePath(), "not a database " + RandomBytes(4096));
    // launch::async forces a separate thread, and get() waits for it, so the worker and this
    // thread never touch lines at the same time.
    auto openOnWorker = [this] { return std::async(std::launch::async, [this] { return Open(); }).get(); };

    std::unique_ptr<SqliteKeyValueStore> store = openOnWorker();
    ASSERT_TRUE(store->IsDurable());
    EXPECT_EQ(DamagedFiles().size(), 1u);
    EXPECT_EQ(CountLines("is damaged"), 1);
    EXPECT_TRUE(store->SetInts({{"Coins", 70}, {"WonLevel", 2}}));
    EXPECT_TRUE(store->SetString("CurrentHat", "Crown"));
    store.reset();

    store = openOnWorker();
    EXPECT_EQ(store->GetInt("Coins"), 70);
    EXPECT_EQ(store->GetInt("WonLevel"), 2);
    EXPECT_EQ(store->GetString("CurrentHat"), "Crown");
    EXPECT_EQ(DamagedFiles().size(), 1u) << "a sound save stays where it is";
}

TEST_F(SaveFolder, QueuedValuesAreWrittenWhenTheStoreCloses) {
    auto store = Open();
    {
        // The inner scope ends the other connection before the store closes; with the lock still
        // held, the queued value could not be written.
        OtherConnection other(SavePath());
        ASSERT_EQ(other.Exec("BEGIN IMMEDIATE"), SQLITE_OK);
        EXPECT_FALSE(store->SetInt("CurrentLevel", 9));
    }
    store.reset();
    EXPECT_EQ(Open()->GetInt("CurrentLevel"), 9);
}

// In a child process with its own mount table, the data folder is made read-only (as a full or
// write-protected disk would be, which root's permissions do not simulate). Returns the child's exit
// code, or -1 when this machine cannot make mount namespaces.
int InReadOnlyFolder(const fs::path& folder, const std::function<int()>& body) {
    const pid_t child = fork();
    if (child == 0) {
        // The order matters. Making the tree private keeps the mounts below from spreading to the
        // parent's namespace, binding the folder onto itself turns it into a mount point, and a
        // separate remount is needed because the first bind ignores the read-only flag.
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
            mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
            _exit(100);
        }
        // Only the low 8 bits reach the parent, and 100 is taken by the setup failure, so the body
        // should return small counts.
        _exit(body());
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child killed by a signal gives 200, which the caller's check for 0 turns into a failure.
    if (!WIFEXITED(status)) return 200;
    return WEXITSTATUS(status) == 100 ? -1 : WEXITSTATUS(status);
}

TEST_F(SaveFolder, AFolderThatCannotBeWrittenStillShowsItsProgress) {
    {
        auto store = Open();
        ASSERT_TRUE(store->SetInt("CurrentLevel", 7));
        ASSERT_TRUE(store->SetString("CurrentHat", "Crown"));
    }
    const std::string bytes = ReadFile(SavePath());
    const int code = InReadOnlyFolder(folder, [this] {
        // Runs in the child, where a failed EXPECT would not reach the parent's results.
        // Mismatches are counted instead, each adding 1, and the exit code carries the sum.
        auto store = Open();
        int failures = 0;
        failures += store->GetInt("CurrentLevel") != 7;
        failures += store->GetString("CurrentHat") != "Crown";
        failures += store->SaveProblem().find("Progress cannot be saved") == std::string::npos;
        failures += store->SetInt("CurrentLevel", 8);    // refused: cannot be written
        failures += store->GetInt("CurrentLevel") != 8;  // but the run goes on with it
        // Reads the child's own copy of lines; the parent's stays as it was.
        failures += CountLines("NOT saved") != 1;
        return failures;
    });
    if (code == -1) GTEST_SKIP() << "no mount namespaces here";
    EXPECT_EQ(code, 0);
    EXPECT_EQ(ReadFile(SavePath()), bytes);
    EXPECT_TRUE(DamagedFiles().empty());
}

}  // namespace
}  // namespace eng
