/*
 * Reads and writes the player's progress straight through the current key-value store, keeping no
 * copy in the object. Single integers go through SavedInt, while values that must change together
 * are written with one SetInts call. A won level takes two steps: SaveWin records the coins and a
 * paid mark, then AdvanceLevel moves the level on and clears the mark; SettlePassedLevel finishes
 * the second step if it was missed. Name lists are comma-joined text that grows by appending in
 * the store.
 */
#include "persistence/PlayerData.h"

#include <algorithm>
#include <functional>
#include <set>

#include "platform/base/Log.h"
#include "platform/base/RunContext.h"
#include "platform/storage/KeyValueStore.h"

namespace brawl {

// A missing key yields this entry's own default, so on a fresh save WonLevelKey reads -1, which
// matches no level.
int PlayerData::SavedInt::Get() const {
    return eng::KeyValueStore::Current().GetInt(key, defaultValue);
}

bool PlayerData::SavedInt::Set(int value) const {
    return eng::KeyValueStore::Current().SetInt(key, value);
}

int PlayerData::NonNegative(const SavedInt& key) {
    const int value = key.Get();
    if (value >= 0) return value;
    struct Said {
        std::set<std::string, std::less<>> keys;
    };
    // Without a run the value still reads as 0, just unlogged. Within a run, emplace reports true
    // only the first time a key is seen, so frequent reads do not flood the log.
    if (eng::RunContext* run = eng::RunContext::Current(); run != nullptr) {
        if (run->State<Said>().keys.emplace(key.key).second) {
            eng::Debug::LogError("PlayerData: saved \"" + std::string(key.key) + "\" is " +
                                 std::to_string(value) + ", which the game never writes; it counts as 0");
        }
    }
    return 0;
}

bool PlayerData::AdvanceLevel() {
    const int next = Incremented(CurrentLevel());
    // Both keys change in one call. Were the mark cleared on its own first, a stop in between
    // would leave a paid level to be played and paid again.
    return eng::KeyValueStore::Current().SetInts({{CurrentLevelKey.key, next}, {WonLevelKey.key, -1}});
}

bool PlayerData::SaveWin(int coins) {
    return eng::KeyValueStore::Current().SetInts({{CoinsKey.key, coins}, {WonLevelKey.key, CurrentLevel()}});
}

bool PlayerData::SettlePassedLevel() {
    const int won = WonLevelKey.Get();
    const int level = CurrentLevel();
    // The mark counts only for the level it names. With both at 4, the level becomes 5 and the
    // mark -1, so a second call returns false; a mark of 4 beside level 7 is ignored.
    if (won < 0 || won != level) return false;
    eng::Debug::Log("PlayerData: level " + std::to_string(level) +
                    " was won and paid before the game closed; it counts as passed");
    return AdvanceLevel();
}

PlayerData& PlayerData::Instance() {
    // No fields, so nothing to tear down at exit: it simply lives as long as the process.
    static PlayerData instance;
    return instance;
}

std::string PlayerData::CurrentSkin() const {
    return eng::KeyValueStore::Current().GetString(CurrentSkinKey);
}

bool PlayerData::SetCurrentSkin(std::string_view value) {
    return eng::KeyValueStore::Current().SetString(CurrentSkinKey, value);
}

std::string PlayerData::CurrentHat() const {
    return eng::KeyValueStore::Current().GetString(CurrentHatKey);
}

bool PlayerData::SetCurrentHat(std::string_view value) {
    return eng::KeyValueStore::Current().SetString(CurrentHatKey, value);
}

std::vector<std::string> PlayerData::GetPurchasedSkins() const {
    const std::string text = eng::KeyValueStore::Current().GetString(PurchasedSkinsKey);
    std::vector<std::string> names;
    std::string::size_type start = 0;
    for (;;) {
        const std::string::size_type comma = text.find(',', start);
        if (comma == std::string::npos) break;
        names.emplace_back(text, start, comma - start);
        start = comma + 1;
    }
    // The piece after the last comma is added even when empty: ",a,b" gives "", "a" and "b".
    names.emplace_back(text, start);
    return names;
}

bool PlayerData::SetPurchasedSkins(std::string_view skinName) {
    if (skinName.find(',') != std::string_view::npos) {
        eng::Debug::LogError("PlayerData: skin name \"" + std::string(skinName) +
                             "\" holds a comma and would read back as two names; not added");
        return false;
    }
    // Joining the split list with one more name is the saved text plus "," + name. Appending in the store
    // itself means a read that failed can never save the list as if it were empty, dropping every owned
    // name.
    std::string piece = ",";
    piece.append(skinName);
    return eng::KeyValueStore::Current().AppendString(PurchasedSkinsKey, piece);
}

namespace {

// Unlike GetPurchasedSkins, this drops empty pieces: ",a,,b" gives "a" and "b", and empty text
// gives no names. A missing last comma counts as one at the end of the text, which moves start
// past the size and ends the loop.
std::vector<std::string> SplitNames(const std::string& text) {
    std::vector<std::string> names;
    std::string::size_type start = 0;
    while (start <= text.size()) {
        std::string::size_type comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        if (comma > start) names.emplace_back(text, start, comma - start);
        start = comma + 1;
    }
    return names;
}

std::string JoinNames(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        if (!text.empty()) text += ',';
        text += name;
    }
    return text;
}

}  // namespace

std::vector<std::string> PlayerData::PendingUnlockSkins() const {
    return SplitNames(eng::KeyValueStore::Current().GetString(PendingUnlockSkinsKey));
}

bool PlayerData::AddPendingUnlockSkin(std::string_view skinName) {
    if (skinName.empty() || skinName.find(',') != std::string_view::npos) {
        eng::Debug::LogError("PlayerData: \"" + std::string(skinName) +
                             "\" cannot be kept as a pending set offer; not added");
        return false;
    }
    const std::vector<std::string> pending = PendingUnlockSkins();
    // A repeated request succeeds without writing, so an offer is not listed twice.
    if (std::find(pending.begin(), pending.end(), skinName) != pending.end()) return true;
    // Appended in the store, as the owned list is, so a failed read never saves the list as if empty;
    // the empty piece before a first comma is skipped on reading.
    std::string piece = ",";
    piece.append(skinName);
    return eng::KeyValueStore::Current().AppendString(PendingUnlockSkinsKey, piece);
}

bool PlayerData::RemovePendingUnlockSkin(std::string_view skinName) {
    std::vector<std::string> pending = PendingUnlockSkins();
    const auto kept = std::remove(pending.begin(), pending.end(), skinName);
    if (kept == pending.end()) return true;
    pending.erase(kept, pending.end());
    // The list is rewritten without its leading comma, so removing "a" from ",a,b" saves "b". A
    // later append of "c" gives "b,c", which still splits correctly.
    return eng::KeyValueStore::Current().SetString(PendingUnlockSkinsKey, JoinNames(pending));
}

}  // namespace brawl
