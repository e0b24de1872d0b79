#pragma once
// Tests that act as another user (root only) give that user what it runs and reads in a folder it
// may enter, whatever the checkout's and the temporary folder's modes (a clone under /root, a
// TMPDIR of mode 700), and skip by name where the machine cannot give it.
#include "tests/support/FileHelpers.h"

#include <string>

#include <sys/types.h>

namespace testsupport {

// Another user and group than root's, which owns nothing of the tests.
constexpr uid_t kOtherUser = 65534;

// Why this process cannot act as user `uid` in a child: not root, or not allowed to change user
// (a container without the capability). Empty when it can.
std::string CannotActAs(uid_t uid);

// Whether user `uid` (and its group of the same number) reaches `path` for `mode` (access's R_OK,
// W_OK, X_OK; F_OK: through every folder on the way), tried in a child as that user.
bool Reaches(uid_t uid, const fs::path& path, int mode = F_OK);

// The first of the temporary folder, /tmp, /var/tmp and /dev/shm that user `uid` may enter and make
// its own files in: where a test makes the folders that user works in. Empty when none is.
fs::path FolderReachedBy(uid_t uid);

// What a test says where no such folder is: the user and the folders tried.
std::string NoFolderReachedBy(uid_t uid);

// What a failure says where user `uid` could not reach `path`.
std::string Unreached(uid_t uid, const fs::path& path);

} // namespace testsupport
