#pragma once
// The player's saved progress: one typed accessor per saved key, each reading or writing the current
// key-value store on every access. Nothing is cached, so every reader sees the last write at once and
// nothing is lost when the game is closed at any moment.

#include <string>
#include <string_view>
#include <vector>

namespace brawl {

class PlayerData {
public:
    // One saved integer: its key and the value a missing key reads as. Other subsystems that keep their
    // own keys in the same store use these, so every key is spelled and defaulted in one place.
    struct SavedInt {
        std::string_view key;
        int defaultValue;
        int Get() const;
        // True once the value is saved.
        bool Set(int value) const;
    };

    // Keys behind the properties below.
    static constexpr SavedInt CurrentLevelKey{"CurrentLevel", 0};
    static constexpr SavedInt LevelCountKey{"LevelCount", 0};
    static constexpr SavedInt CoinsKey{"Coins", 0};
    static constexpr SavedInt LoseStrickKey{"LoseStrick", 0};
    static constexpr std::string_view CurrentSkinKey = "CurrentSkin";
    static constexpr std::string_view CurrentHatKey = "CurrentHat";
    static constexpr SavedInt CurrentPickableHatKey{"CurrentPickableHat", 0};
    static constexpr SavedInt UnlockingSkinKey{"UnlockingSkin", 0};
    static constexpr SavedInt UnlockingSkinProgressKey{"UnlockingSkinProgress", 0};
    static constexpr std::string_view PurchasedSkinsKey = "PurchasedSkins";
    static constexpr SavedInt BonusHealthKey{"BonusHealth", 0};
    static constexpr SavedInt UnlockedSkinsByCoinsKey{"skinscoins", 0};
    // Sets earned by play whose offer has not been answered yet, names joined with ",".
    static constexpr std::string_view PendingUnlockSkinsKey = "PendingUnlockSkins";
    // The CurrentLevel whose win has been paid (its coins saved) while the level is not counted as passed
    // yet; -1 when none. Written with the coins in one change, so a game closed or killed between the
    // win screen and the next level neither replays the level nor pays it twice (SettlePassedLevel).
    static constexpr SavedInt WonLevelKey{"WonLevel", -1};

    // Keys the tutorial, end of level, ads and rate-us prompt read and write directly.
    static constexpr SavedInt UnderAttackTutorial{"UnderAttackTutorial", 0};  // 1 = completed
    static constexpr SavedInt LastSkinIncrLevel{"LastSkinIncrLevel", -1};     // so the first win (0) counts
    static constexpr SavedInt Accepted{"accepted", 0};                        // 1 = data consent given
    static constexpr SavedInt RateUs{"RateUs", 0};                            // stars at the last close
    static constexpr SavedInt RateUsCount{"RateUsCount", 0};
    static constexpr SavedInt RateUsLast{"RateUsLast", 0};  // Unix seconds of the last close
    static constexpr SavedInt SoundOn{"SoundOn", 1};        // sound effects heard (settings)
    static constexpr SavedInt MusicOn{"MusicOn", 1};        // music heard (settings)

    // UnlockingSkin's value once every unlock set's skin is owned.
    static constexpr int AllSkinsUnlocked = 8888;

    // value + 1, held at the largest 32-bit value instead of wrapping: counters that grow with play
    // (level numbers, attempts) must never turn negative in the save.
    static constexpr int Incremented(int value) { return value < 2147483647 ? value + 1 : value; }

    // The shared instance, created on first use and never destroyed.
    static PlayerData& Instance();

    // Zero-based number of the next level to play; 0 means a fresh install. Grows without bound.
    // A negative saved value (never written by the game) reads as 0.
    int CurrentLevel() const { return NonNegative(CurrentLevelKey); }
    bool SetCurrentLevel(int value) { return CurrentLevelKey.Set(value); }
    // The level is passed: CurrentLevel moves on by one and any paid-win mark is cleared, in one change.
    bool AdvanceLevel();
    // A won level's payout: the new coin balance and the mark that CurrentLevel's win is paid, in one
    // change (see WonLevelKey).
    bool SaveWin(int coins);
    // At start-up (the boot rule, the map): a level whose win was paid but never counted as passed (the
    // game ended in between) is passed now. True when it moved CurrentLevel on.
    bool SettlePassedLevel();
    // Level attempts started, restarts included.
    int LevelCount() const { return LevelCountKey.Get(); }
    bool SetLevelCount(int value) { return LevelCountKey.Set(value); }
    // A negative saved value (never written by the game) reads as 0.
    int Coins() const { return NonNegative(CoinsKey); }
    bool SetCoins(int value) { return CoinsKey.Set(value); }
    // Losses in a row; a win resets it.
    int LoseStrick() const { return LoseStrickKey.Get(); }
    bool SetLoseStrick(int value) { return LoseStrickKey.Set(value); }
    // Template name of the worn body skin, "" for the default look.
    std::string CurrentSkin() const;
    bool SetCurrentSkin(std::string_view value);
    // Template name of the worn hat, "" for none.
    std::string CurrentHat() const;
    bool SetCurrentHat(std::string_view value);
    // Index into the hat list of the next hat placed in a level as a pickup.
    int CurrentPickableHat() const { return CurrentPickableHatKey.Get(); }
    bool SetCurrentPickableHat(int value) { return CurrentPickableHatKey.Set(value); }
    // Index into the unlock sets of the skin won levels are unlocking (AllSkinsUnlocked when done).
    int UnlockingSkin() const { return UnlockingSkinKey.Get(); }
    bool SetUnlockingSkin(int value) { return UnlockingSkinKey.Set(value); }
    // Wins counted toward that skin.
    int UnlockingSkinProgress() const { return UnlockingSkinProgressKey.Get(); }
    bool SetUnlockingSkinProgress(int value) { return UnlockingSkinProgressKey.Set(value); }
    // Extra hit points added to the hero's maximum in every level.
    int BonusHealth() const { return BonusHealthKey.Get(); }
    bool SetBonusHealth(int value) { return BonusHealthKey.Set(value); }
    // Skins bought with coins so far; sets the next coin price.
    int UnlockedSkinsByCoins() const { return UnlockedSkinsByCoinsKey.Get(); }
    bool SetUnlockedSkinsByCoins(int value) { return UnlockedSkinsByCoinsKey.Set(value); }

    // Every owned skin and hat name. The saved text is the names joined with ","; it is split at every
    // comma keeping empty pieces, so a fresh save reads as one empty name.
    std::vector<std::string> GetPurchasedSkins() const;
    // Adds `skinName` to the owned names (a name already there is added again): the saved text grows by
    // "," + skinName, so the first addition saves ",name". A name holding a comma would read back as two
    // names and is refused (logged, nothing saved). True once saved.
    bool SetPurchasedSkins(std::string_view skinName);

    // Sets earned by play whose unlock offer the player has not answered yet, oldest first. A set is
    // added when the progress towards it is spent and removed once the offer is answered, so a game
    // stopped in between offers it again instead of losing what the wins earned. Empty when none.
    std::vector<std::string> PendingUnlockSkins() const;
    // Adds a name once (a name already pending, an empty name or one holding a comma is not added
    // again; the last two are logged). True when the name is pending afterwards.
    bool AddPendingUnlockSkin(std::string_view skinName);
    // Removes every entry of the name. True once saved (or when it was not pending).
    bool RemovePendingUnlockSkin(std::string_view skinName);

private:
    // The saved value, or 0 in place of a negative one (said once per run and key): a count the game
    // only ever grows must not turn a damaged or hand-edited save into a game that cannot start. The
    // saved value is left as it is until the game next writes the key.
    static int NonNegative(const SavedInt& key);
};

}  // namespace brawl
