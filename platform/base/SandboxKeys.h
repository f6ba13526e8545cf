#pragma once
// base::sandboxKeysPath: where the keys that open the sandbox's sealed files are kept. It lies
// outside the sandbox, so a copy of the sandbox (a backup, a folder handed on, another user who
// can read it) does not carry the key to what it holds. Made for its user alone (0700).
//   $PELINOR_KEYS, else $XDG_DATA_HOME/pelinor-keys, else ~/.local/share/pelinor-keys; under a
//   test's temporary sandbox, a temporary folder of its own, removed with that sandbox.
// Several sandboxes share the folder: each names its files after its own root.

#include <string>

namespace base {

std::string sandboxKeysPath();

}  // namespace base
