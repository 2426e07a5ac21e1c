// Appending whole records to a file that readers take line by line (the log, the events file).
#pragma once

#include <string_view>

namespace engine {

// Writes all of `bytes` at the end of the open file `fd` (opened with O_APPEND). When the bytes do
// not all go in (a full disk, a file-size limit, an I/O error), the file is cut back to the length
// it had before the call, so it never keeps a part of them and the next append starts a fresh line.
// Returns 0, or the errno of the failure. The caller serialises appends to one file.
int AppendWhole(int fd, std::string_view bytes);

}  // namespace engine
