#pragma once
// Makes the boss's component types known to designer data (templates and scenes name them).

namespace brawl {

// Registers Boss, its state controllers, Bullet and HpBar; safe to call more than once.
void RegisterBossTypes();

}  // namespace brawl
