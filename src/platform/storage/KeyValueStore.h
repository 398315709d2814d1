#pragma once
// The persistent key-value store the game keeps its progress in: string keys, each holding a 32-bit
// integer or a string, kept between runs.
//
// Type rule: a key holds exactly one kind of value, the kind of its last write. Reading it as the other
// kind (GetInt on a string, GetString on an integer) returns the caller's default and logs one line per
// key and store; writing the other kind replaces it.
//
// Failures: a setter returns true only once the value is committed (see the implementation for how
// durable that is). A failed write logs one line naming the key and the reason, returns false and
// leaves every other saved value as it was. A failed read logs and returns the default. Nothing here
// throws.
//
// One store is the process's current store, the one the game's saved data reads and writes. Start-up
// installs it; tests install their own on a temporary folder. Main thread only.

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace eng {

class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;

    virtual int GetInt(std::string_view key, int defaultValue = 0) = 0;
    virtual bool SetInt(std::string_view key, int value) = 0;
    virtual std::string GetString(std::string_view key, std::string_view defaultValue = {}) = 0;
    virtual bool SetString(std::string_view key, std::string_view value) = 0;
    // Adds `suffix` to the end of the string under `key` (a missing key counts as "") in one step, so a
    // list kept as text can grow without a separate read whose failure would turn into an overwrite.
    // Fails, changing nothing, when the key holds an integer.
    virtual bool AppendString(std::string_view key, std::string_view suffix) = 0;
    // Sets several integers as one change: after a crash or power loss either all of them are saved or
    // none is. True once all are committed. (This fallback, for stores with nothing to lose, sets them
    // one by one.)
    using IntValue = std::pair<std::string_view, int>;
    virtual bool SetInts(std::initializer_list<IntValue> values) {
        bool ok = true;
        for (const auto& [key, value] : values) ok = SetInt(key, value) && ok;
        return ok;
    }
    // True when the key holds a value of either kind.
    virtual bool HasKey(std::string_view key) = 0;
    // Removing a missing key succeeds.
    virtual bool DeleteKey(std::string_view key) = 0;
    virtual bool DeleteAll() = 0;

    // False for a store that keeps values only for this run (the fallback when no file can be used).
    virtual bool IsDurable() const = 0;
    // Where the values live, for log lines: a file path or "memory".
    virtual std::string Describe() const = 0;
    // "" while progress is being saved; otherwise one sentence for the player saying why it is not
    // (the save is read-only, the disk refuses writes, ...). Said once at start-up, on screen and in
    // the log.
    virtual std::string SaveProblem() const { return {}; }
    // Writes what could not be written yet (the save was held by another process); true when nothing
    // is left waiting. Called at exit; a store without such a queue has nothing to do.
    virtual bool Flush() { return true; }

    // The current run's store. When none was installed it is an in-memory store, created with one
    // loud log line, so a missing start-up step costs the run's saves but never crashes the game.
    static KeyValueStore& Current();
    // Gives `store` to the current run and hands back the one it had (empty if none was installed).
    // Installing an empty pointer uninstalls.
    static std::unique_ptr<KeyValueStore> InstallCurrent(std::unique_ptr<KeyValueStore> store);
};

}  // namespace eng
