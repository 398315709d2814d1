#pragma once
// The game's sound effects, each a file of assets/audio/ written by scripts/make-sounds, and the event
// that plays it:
//
//   footstep     the hero's feet on the ground      leap        a swipe's leap
//   grab         a piece taken in hand               throw       a piece thrown
//   hit_boss     a thrown piece striking the boss    boss_charge the boss winding up a throw
//   boss_throw   the boss letting its bullet go      hero_hit    a bullet striking the hero
//   break        scenery breaking apart              coin        a coin taken
//   pickup       a hat taken                         favor_start favor mode on
//   favor_end    favor mode over                     win         a won level
//   loss         a lost level                        button      a button pressed
//   popup        a window opening                    ad_reward   a rewarded ad paid out
//   strike       the strength tester's hammer        lamp        a lamp of its scale lighting
//   boat         the boat setting off
//
// Nothing sounds in a run without a sound device (headless runs, tests).

#include <string>
#include <string_view>

#include "platform/audio/AudioSystem.h"

namespace brawl::Sfx {

inline void Play(std::string_view name, float volume = 1.0f) {
    if (eng::AudioSystem* audio = eng::AudioSystem::Current())
        audio->PlayEffect("audio/" + std::string(name), volume);
}

}  // namespace brawl::Sfx
