#pragma once
// The users of a report's work folder ($TMPDIR/QVX-…): the main program that made it and the viewers
// that show it, one process number a line in the folder's users file. Each user leaves when it
// ends; the last one to leave removes the folder, whichever ends first. A process that joins for
// itself also holds a lock on a file of its own in the folder while it uses it: users that were
// killed count as gone even when their process numbers were taken again, so their folders go when
// the others leave, or at the next start of the main program. The users file is changed only under
// a lock on it, so two users leaving at once never both stay behind each other.
#include <filesystem>

namespace files {

// The users file in a report folder; a folder without it is no report folder of ours.
inline constexpr const char* kReportUsersName = ".users";

// Adds pid to the folder's users, making the users file when it is missing (main program) or only
// when it is there (make false: a viewer shown a document of a folder that is not ours). False when
// it cannot be written.
bool JoinReportFolder(const std::filesystem::path& folder, long pid, bool make = true);

// Takes pid off the folder's users and removes the folder when no other user still runs. True when
// the folder is gone (or was gone already).
bool LeaveReportFolder(const std::filesystem::path& folder, long pid);

// The report folders of this user in the temporary folder whose users have all ended: removed (at
// start, for the folders of programs and viewers that were killed). Returns the count removed.
int RemoveLeftReportFolders();

} // namespace files
