#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace toa {

// Drive C: and the current drive off Windows: $WINEPREFIX/drive_c, or ~/.wine/drive_c.
std::filesystem::path driveRoot();

// True for "C:\..." or "c:/...", and "\..." (the root of the current drive).
bool isWindowsPath(std::string_view path);

// The entries of `folder` that Windows would take for `name`, letter case aside: letters fold as
// the ANSI code page folds them (names on disk are UTF-8; a name with characters the code page
// lacks matches only its own spelling). The exact spelling first, the one Windows opens, then
// the other spellings in byte order. Empty when there is none or the folder cannot be read.
std::vector<std::filesystem::path> entriesNamed(const std::filesystem::path& folder,
                                                std::string_view name);
// The first of those, the one Windows opens; `folder`/`name` as given when there is none.
std::filesystem::path entryNamed(const std::filesystem::path& folder, std::string_view name);

// A Windows path named by the system, on the local file system. Off Windows each component is
// the entry Windows would open (entriesNamed); a component that does not exist
// keeps the spelling given ("ASIGNOMT.DBF" is created as such); "D:" and other drives go through
// Wine's dosdevices links. Text is UTF-8, as the local file system names files. On Windows: the
// path itself, through the wide-character file API.
std::filesystem::path mapWindowsPath(std::string_view windowsPath);

// A path from UTF-8 text, the program's text for file names on every system (on Windows a
// plain std::string would be read in the ANSI code page, which cannot name every file).
std::filesystem::path pathFromUtf8(std::string_view utf8);

// A path the user chose (file dialog, command line): Windows form mapped, any other used as is.
std::filesystem::path userPath(std::string_view path);

// True when a path the user chose names an existing file: a folder does not count, an empty
// path never does. Both runs start with this test ("No existe archivo").
bool namesExistingFile(std::string_view path);

// How the system names the folder of the timetabling program's tables, in messages too.
inline constexpr std::string_view kTablesFolder = "C:\\XTEMP";

// The folder of the timetabling program's tables, C:\XTEMP, on the local file system: the one
// folder that both runs, the file dialog and the tests use, resolved once by each. An Error
// naming it when the folder does not exist; the program never creates it.
std::filesystem::path tablesFolder();

}  // namespace toa
