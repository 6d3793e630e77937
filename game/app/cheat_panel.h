#pragma once
// The developer cheat panel as the battle rules read it. The developer tools complete it.

class CheatPanel {
 public:
  // While on, the damage rule takes no HP from blocks of that team.
  static inline bool bImmotalPlayer = false;
  static inline bool bImmotalEnemy = false;
};
