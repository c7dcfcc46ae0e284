// The extended attributes of a file, its access control list among them
// (the system keeps it as the attribute system.posix_acl_access), carried
// over to the new content that replaces it.
#pragma once

#include <filesystem>

namespace runtime {

// Give the file open as `to` exactly the extended attributes of the file
// `from` (never followed if a link): those `from` lacks are removed, the
// others set where they differ. 0 or an errno value (ENOTSUP where the
// file system keeps none, EPERM where this user may not set one).
int copy_attributes(const std::filesystem::path& from, int to);

}  // namespace runtime
