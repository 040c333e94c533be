/*
 * Creates an output folder level by level and remembers in made_ just the levels that this object
 * created itself. Every failure in Make goes through RemoveMade, and so does the destructor, so an
 * early return or an exception undoes the folders too. Keep empties the list, which leaves the
 * destructor nothing to remove.
 */
#include "app/output_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/posix/replacement_file.h"

OutputFolder::~OutputFolder() { RemoveMade(); }

void OutputFolder::RemoveMade() {
  // Innermost first, because rmdir takes only an empty folder. Its failure is ignored: a folder
  // that holds a file simply stays.
  for (auto made = made_.rbegin(); made != made_.rend(); ++made) ::rmdir(made->path.c_str());
  made_.clear();
}

void OutputFolder::Keep() { made_.clear(); }

bool OutputFolder::Make(const std::filesystem::path& path, std::string& error) {
  // The missing folders, from the innermost out.
  std::filesystem::path folder = path.lexically_normal();
  if (!folder.has_filename() && folder.has_relative_path()) folder = folder.parent_path();  // "out/" is "out"
  std::vector<std::filesystem::path> missing;
  struct stat status {};
  // Climbs until a level exists or stat fails for another reason than absence. With only a
  // present, a/b/c collects a/b/c and a/b. A relative path ends at the empty parent, an absolute
  // one at the root, which is its own parent.
  for (std::filesystem::path at = folder; !at.empty(); at = at.parent_path()) {
    if (::stat(at.c_str(), &status) == 0 || errno != ENOENT) break;
    missing.push_back(at);
    if (at == at.parent_path()) break;
  }
  for (auto level = missing.rbegin(); level != missing.rend(); ++level) {
    if (::mkdir(level->c_str(), 0777) == 0) {
      made_.emplace_back(*level);
    } else if (errno != EEXIST) {  // made meanwhile by someone else: theirs, and fine
      // The message is built before RemoveMade, whose rmdir calls may change errno.
      error = level->string() + ": " + std::strerror(errno);
      RemoveMade();
      return false;
    }
  }
  // Looked up again even if nothing was missing: the path may name an existing plain file, or one
  // may have taken its place meanwhile.
  const bool found = ::stat(folder.c_str(), &status) == 0;
  if (!found || !S_ISDIR(status.st_mode)) {
    error = path.string() + ": " + (found ? "not a folder" : std::strerror(errno));
    RemoveMade();
    return false;
  }
  ReplacementFile probe;
  if (!probe.Create(path / ".glimmerdash-render-probe")) {
    error = path.string() + ": cannot write there (" + std::strerror(errno) + ")";
    RemoveMade();
    return false;
  }
  return true;
}
