#pragma once
// The "Encryption" submenu of the dialogs that choose a cipher (the encryption wizard's key step and
// the Algorithms settings page): one entry per algorithm, mode and order, so that one pick sets all
// three at once. The current combination is checked.

#include <cstdint>
#include <functional>

class QMenu;

namespace tessaro::ui {

// "Encryption Type" (0 none, 1 DES, 2 Triple DES, 3 Blowfish), "Encryption Mode" (0 ECB, 1 CBC) and
// "Encryption Order" (0 EDE, 1 EEE).
struct AlgorithmChoice {
  uint32_t type = 0;
  uint32_t mode = 0;
  uint32_t order = 0;
};

// Adds "Encryption" ("None", "DES I", "DES III", "BlowFish" with their modes and orders) to `menu`.
// Picking an entry calls `choose` with its combination; the mode and order it does not name stay those
// of `current`.
QMenu* AddEncryptionMenu(QMenu* menu, AlgorithmChoice current, std::function<void(AlgorithmChoice)> choose);

}  // namespace tessaro::ui
