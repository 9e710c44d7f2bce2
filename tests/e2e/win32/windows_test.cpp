// What only the Windows build has: its sharing modes, its prefixes, its command line, the
// OEM code page of its reports, its file attributes and its device names.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "ansi_text.h"
#include "e2e.h"
#include "raw_command_line.h"

namespace e2e {

// Windows has no FIFOs.
void MakeFifo(const std::string& path) {
  throw std::invalid_argument("no FIFO on Windows: " + path);
}

// Written in the OEM code page, converted from the UTF-8 the code holds.
std::string AsReported(const std::string& text) {
  std::wstring wide(text.size(), L'\0');
  wide.resize(MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                  wide.data(), static_cast<int>(wide.size())));
  std::string oem(2 * wide.size(), '\0');
  oem.resize(WideCharToMultiByte(CP_OEMCP, 0, wide.data(), static_cast<int>(wide.size()),
                                 oem.data(), static_cast<int>(oem.size()), nullptr, nullptr));
  return oem;
}

}  // namespace e2e

namespace {

namespace fs = std::filesystem;

const std::string kProgram = UNZRQ_EXE;

// A fresh folder per case, removed with whatever attributes its files were given.
class Scratch {
 public:
  Scratch() {
    static int count = 0;
    path_ = fs::temp_directory_path() /
            ("unzrq-win-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++count));
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~Scratch() {
    std::error_code ignored;
    for (const auto& entry : fs::recursive_directory_iterator(path_, ignored)) {
      SetFileAttributesA(entry.path().string().c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    fs::remove_all(path_, ignored);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  const fs::path& Path() const { return path_; }
  std::string Dir() const { return path_.string(); }

  void Put(const std::string& name, const std::string& bytes) const {
    std::ofstream(path_ / name, std::ios::binary) << bytes;
  }
  std::string Get(const std::string& name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  bool Has(const std::string& name) const { return fs::exists(path_ / name); }
  void PutWide(const std::wstring& name, const std::string& bytes) const {
    std::ofstream(path_ / name, std::ios::binary) << bytes;
  }

  process::Result Run(const std::vector<std::string>& args) const {
    process::Options options;
    options.cwd = Dir();
    return process::Run(kProgram, args, options);
  }
  process::Result RunLine(const std::string& line) const {
    process::Options options;
    options.cwd = Dir();
    return process::RunCommandLine(kProgram, line, options);
  }
  // `tail` follows the program's name on a wide command line.
  process::Result RunWide(const std::wstring& tail) const {
    process::Options options;
    options.cwd = Dir();
    return process::RunCommandLine(kProgram, L"unzrq.exe " + tail, options);
  }

 private:
  fs::path path_;
};

// "Exception EInOutError in Modul unzrq.exe bei XXXXXXXX.", the text with its full stop,
// an empty line.
void ExpectReport(const std::string& err, const std::string& text) {
  const std::string head = "Exception EInOutError in Modul unzrq.exe bei ";
  const std::string tail = ".\r\n" + text + "\r\n\r\n";
  ASSERT_EQ(err.size(), head.size() + 8 + tail.size()) << err;
  EXPECT_EQ(err.substr(0, head.size()), head);
  const std::string offset = err.substr(head.size(), 8);
  EXPECT_EQ(offset.find_first_not_of("0123456789ABCDEF"), std::string::npos) << offset;
  EXPECT_EQ(err.substr(head.size() + 8), tail);
}

const std::string kOne = zrq::Build({{"m.txt", "abc"}});
const std::string kOneLines = "Extracting m.txt @ 18 (3 bytes)\r\n";

struct LineCase {
  const char* tail;  // after the program's name
  const char* out;
};

TEST(WindowsCommandLine, IsSplitByTheProgramItself) {
  const LineCase cases[] = {
      {"a\"b c\"d", "ab cd not found\r\n"},
      {"\"arc\\\"", "arc\\ not found\r\n"},
      {"\"\"", "Incorrect number of parameters.\r\n"},
      {"\"\" x", "x not found\r\n"},
      {"\"\"\"\" \"\"x", "x not found\r\n"},
      {"a\tb", "Incorrect number of parameters.\r\n"},
      {"a b", "Incorrect number of parameters.\r\n"},
      {"", "Incorrect number of parameters.\r\n"},
      {" \t x \t ", "x not found\r\n"},
      {"\"my arc.zrq\"", "Extracting from my arc.zrq ...\r\n"},
      {"my\" \"arc.zrq", "Extracting from my arc.zrq ...\r\n"},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.tail);
    Scratch scratch;
    scratch.Put("my arc.zrq", zrq::Build({}));
    // The program's name is split off by the same rules, so its spaces must be quoted.
    const process::Result result =
        scratch.RunLine("\"any name\\un zrq.exe\" " + std::string(c.tail));
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
  }
}

TEST(WindowsPrefixes, BackslashAndDriveEndTheFolderPart) {
  Scratch scratch;
  fs::create_directory(scratch.Path() / "sub");
  scratch.Put("a.zrq", kOne);
  scratch.Put("sub\\b.zrq", kOne);
  const std::string drive = scratch.Dir().substr(0, 2);
  ASSERT_EQ(drive[1], ':');
  const struct {
    std::string pattern;
    std::string path;
  } cases[] = {
      {"sub\\b.zrq", "sub\\b.zrq"},
      {"sub\\*.zrq", "sub\\b.zrq"},
      {"sub/*.zrq", "sub/b.zrq"},
      {".\\sub\\b*", ".\\sub\\b.zrq"},
      {drive + "a.zrq", drive + "a.zrq"},
      {drive + "a*", drive + "a.zrq"},
      {drive + "sub\\b?zrq", drive + "sub\\b.zrq"},
      {scratch.Dir() + "\\sub\\*", scratch.Dir() + "\\sub\\b.zrq"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    const process::Result result = scratch.Run({c.pattern});
    EXPECT_EQ(result.out, "Extracting from " + c.path + " ...\r\n" + kOneLines);
    EXPECT_EQ(result.status, 0);
    // Members go to the current folder, never beside the archive.
    EXPECT_EQ(scratch.Get("m.txt"), "abc");
    EXPECT_FALSE(scratch.Has("sub\\m.txt"));
    fs::remove(scratch.Path() / "m.txt");
  }
}

// Case and trailing dots and spaces do not matter to Windows: each is the archive itself.
TEST(WindowsSharing, AMemberNamedAsTheOpenArchiveFailsWith32) {
  for (const std::string member : {"self.zrq", "SELF.ZRQ", ".\\self.zrq", "self.zrq. "}) {
    SCOPED_TRACE(member);
    Scratch scratch;
    const std::string archive = zrq::Build({{"first", "1"}, {member, "xyz"}});
    scratch.Put("self.zrq", archive);
    const process::Result result = scratch.Run({"self.zrq"});
    const std::size_t data_start = 8 + zrq::Entry("first", 1).size() + zrq::Entry(member, 3).size();
    EXPECT_EQ(result.out, "Extracting from self.zrq ...\r\nExtracting first @ " +
                              std::to_string(data_start) + " (1 bytes)\r\nExtracting " + member +
                              " @ " + std::to_string(data_start + 1) + " (3 bytes)\r\n");
    ExpectReport(result.err, "E/A-Fehler 32.");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(scratch.Get("self.zrq"), archive);
    EXPECT_EQ(scratch.Get("first"), "1");
  }
}

TEST(WindowsSharing, AnArchiveHeldByAWriterOrADenierIsNotAccessible) {
  const struct {
    DWORD access;
    DWORD share;
    bool accessible;
  } cases[] = {
      {GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, false},
      {GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, false},
      {GENERIC_READ, 0, false},
      {GENERIC_READ, FILE_SHARE_READ, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.access);
    SCOPED_TRACE(c.share);
    Scratch scratch;
    scratch.Put("held.zrq", kOne);
    const HANDLE held =
        CreateFileA((scratch.Path() / "held.zrq").string().c_str(), c.access, c.share, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const process::Result result = scratch.Run({"held.zrq"});
    CloseHandle(held);
    EXPECT_EQ(result.out, c.accessible ? "Extracting from held.zrq ...\r\n" + kOneLines
                                       : "held.zrq not accessible\r\n");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(scratch.Get("held.zrq"), kOne);
  }
}

TEST(WindowsReport, IsWrittenInTheOemCodePage) {
  const UINT code_page = GetOEMCP();
  if (code_page != 437 && code_page != 850 && code_page != 858) {
    GTEST_SKIP() << "the OEM code page is " << code_page << ", not one where u-umlaut is 0x81";
  }
  Scratch scratch;
  scratch.Put("a.zrq", zrq::Build({{"nosuch\\x", "1"}}));
  const process::Result result = scratch.Run({"a.zrq"});
  EXPECT_EQ(result.out, "Extracting from a.zrq ...\r\nExtracting nosuch\\x @ 21 (1 bytes)\r\n");
  ExpectReport(result.err, "Ung\x81ltiger Dateiname.");
  EXPECT_EQ(result.status, 1);
}

TEST(WindowsSearch, VisitsHiddenSystemAndReadOnlyFilesButNoFolders) {
  Scratch scratch;
  const struct {
    const char* name;
    DWORD attributes;
  } files[] = {
      {"h.zrq", FILE_ATTRIBUTE_HIDDEN},
      {"s.zrq", FILE_ATTRIBUTE_SYSTEM},
      {"hs.zrq", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM},
      {"r.zrq", FILE_ATTRIBUTE_READONLY},
      {"a.zrq", FILE_ATTRIBUTE_ARCHIVE},
  };
  std::vector<std::string> expected;
  for (const auto& file : files) {
    const std::string member = std::string(file.name) + ".out";
    scratch.Put(file.name, zrq::Build({{member, "x"}}));
    ASSERT_TRUE(SetFileAttributesA((scratch.Path() / file.name).string().c_str(), file.attributes));
    expected.push_back("Extracting from " + std::string(file.name) + " ...");
    expected.push_back("Extracting " + member + " @ " + std::to_string(8 + member.size() + 5) +
                       " (1 bytes)");
  }
  fs::create_directory(scratch.Path() / "d.zrq");
  const process::Result result = scratch.Run({"*.zrq"});
  EXPECT_EQ(result.status, 0);
  // The system decides the order; each archive's lines stay together.
  std::vector<std::string> lines;
  std::istringstream out(result.out);
  for (std::string line; std::getline(out, line);) {
    ASSERT_FALSE(line.empty() || line.back() != '\r') << result.out;
    line.pop_back();
    lines.push_back(line);
  }
  ASSERT_EQ(lines.size(), expected.size()) << result.out;
  for (std::size_t i = 0; i < lines.size(); i += 2) {
    const auto found = std::find(expected.begin(), expected.end(), lines[i]);
    ASSERT_NE(found, expected.end()) << lines[i];
    EXPECT_EQ(lines[i + 1], *(found + 1));
  }
  for (const auto& file : files) EXPECT_EQ(scratch.Get(file.name + std::string(".out")), "x");
}

// Runs an archive of `members` in which only "ok" and "sub\\ok" are safe: every other
// member is skipped, and nothing but those two files is made.
void ExpectOnlySafeNamesWritten(const std::vector<zrq::Member>& members) {
  Scratch scratch;
  fs::create_directory(scratch.Path() / "sub");
  scratch.Put("a.zrq", zrq::Build(members));
  const process::Result result = scratch.Run({"a.zrq"});
  std::string expected = "Extracting from a.zrq ...\r\n";
  std::uint32_t offset = 8;
  for (const zrq::Member& member : members) offset += member.name.size() + 5;
  for (const zrq::Member& member : members) {
    const bool safe = member.name == "ok" || member.name == "sub\\ok";
    expected += safe ? "Extracting " + member.name + " @ " + std::to_string(offset) + " (" +
                           std::to_string(member.data.size()) + " bytes)\r\n"
                     : "Skipping " + member.name + " (unsafe name)\r\n";
    offset += member.data.size();
  }
  EXPECT_EQ(result.out, expected);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(scratch.Get("ok"), "ok!");
  std::vector<std::string> tree;
  for (const auto& entry : fs::recursive_directory_iterator(scratch.Path())) {
    tree.push_back(fs::relative(entry.path(), scratch.Path()).string());
  }
  std::sort(tree.begin(), tree.end());
  EXPECT_EQ(tree, (std::vector<std::string>{"a.zrq", "ok", "sub", "sub\\ok"}));
}

TEST(WindowsNames, DevicesAndDotsAndSpacesAreSkipped) {
  ExpectOnlySafeNamesWritten({
      {"nul", "1"},
      {"sub\\Con.txt", "22"},
      {"COM1.dat", "333"},
      {"... ", "4444"},
      {"sub\\.. \\x", "5"},
      {"conout$", "6"},
      {"ok", "ok!"},
      {"sub\\ok", "7"},
  });
}

// Under Wine the prefix's ports are plain files (scripts/wine-prefix.sh); a name that
// reached a device would leave its bytes there.
std::vector<fs::path> WinePortFiles() {
  std::vector<fs::path> files;
  for (const char* kind : {"com", "lpt"}) {
    for (int n = 1; n <= 9; ++n) {
      files.push_back(fs::path("Z:" UNZRQ_WINE_DEVICES) / (kind + std::to_string(n)));
    }
  }
  return files;
}

bool UnderWine() {
  return GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
}

TEST(WindowsNames, ColonsAndSuperscriptDevicesReachNoDeviceOrStream) {
  if (!UnderWine()) GTEST_SKIP() << "the ports are checked only in a Wine prefix";
  for (const fs::path& port : WinePortFiles()) {
    ASSERT_TRUE(fs::is_regular_file(port)) << port << ": run scripts/wine-prefix.sh first";
    ASSERT_EQ(fs::file_size(port), 0u) << port;
  }
  ExpectOnlySafeNamesWritten({
      {"NUL:", "1"},
      {"nul:.txt", "22"},
      {"COM1:", "333"},
      {"lpt1:.txt", "4444"},
      {"sub\\con:", "5"},
      {"CON:", "66"},
      {"ok", "ok!"},
      {"ab:s", "777"},
      {"ok::$DATA", "8"},
      {"x::$INDEX_ALLOCATION", "9"},
      {"sub\\ok", "14"},
  });
  for (const fs::path& port : WinePortFiles()) EXPECT_EQ(fs::file_size(port), 0u) << port;
}

// The names in a folder, as the ANSI functions (and so unzrq) spell them.
std::vector<std::string> AnsiNames(const fs::path& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  const HANDLE search = FindFirstFileA((folder.string() + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::string name = found.cFileName;
    if (name != "." && name != "..") names.push_back(name);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  std::sort(names.begin(), names.end());
  return names;
}

// A port's name ends in a superscript one, two or three in whatever bytes the ANSI code page
// has for it, and the bytes that spell a superscript in code page 1252 are plain letters
// where they mean something else. ctest runs this in code pages 949 and 1250 as well
// (UNZRQ_CODE_PAGE says which, and the locale that gives it must exist).
TEST(WindowsNames, DevicesAreJudgedInTheAnsiCodePage) {
  if (!UnderWine()) GTEST_SKIP() << "the ports are checked only in a Wine prefix";
  if (const char* wanted = std::getenv("UNZRQ_CODE_PAGE")) {
    ASSERT_EQ(std::to_string(GetACP()), wanted)
        << "no locale with this code page: scripts/install-deps.sh windows makes them";
  }
  std::vector<zrq::Member> members;
  std::vector<bool> devices;
  int spelt = 0;
  for (const wchar_t* name : {L"COM\u00B9", L"lpt\u00B2.txt", L"Com\u00B3 "}) {
    std::string ansi;
    if (!ansi::FromWide(name, ansi)) continue;
    members.push_back({ansi, std::string(++spelt, 'd')});
    devices.push_back(true);
  }
  // 0xB9 as a letter of its own: "COM" with it is a plain name unless it is the superscript.
  wchar_t b9 = 0;
  if (!IsDBCSLeadByte(0xB9) && MultiByteToWideChar(CP_ACP, 0, "\xB9", 1, &b9, 1) == 1) {
    members.push_back({"COM\xB9", "plain"});
    devices.push_back(b9 == L'\u00B9');
  }
  members.push_back({"ok", "ok!"});
  devices.push_back(false);
  ASSERT_GE(members.size(), 2u) << "code page " << GetACP() << " tests nothing here";

  Scratch scratch;
  scratch.Put("a.zrq", zrq::Build(members));
  const process::Result result = scratch.Run({"a.zrq"});
  std::string expected = "Extracting from a.zrq ...\r\n";
  std::vector<std::string> made = {"a.zrq"};
  std::uint32_t offset = 8;
  for (const zrq::Member& member : members) offset += member.name.size() + 5;
  for (std::size_t i = 0; i < members.size(); ++i) {
    const zrq::Member& member = members[i];
    if (devices[i]) {
      expected += "Skipping " + member.name + " (unsafe name)\r\n";
    } else {
      expected += "Extracting " + member.name + " @ " + std::to_string(offset) + " (" +
                  std::to_string(member.data.size()) + " bytes)\r\n";
      made.push_back(member.name);
    }
    offset += member.data.size();
  }
  std::sort(made.begin(), made.end());
  EXPECT_EQ(result.out, expected) << "code page " << GetACP();
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(AnsiNames(scratch.Path()), made);
  for (const fs::path& port : WinePortFiles()) EXPECT_EQ(fs::file_size(port), 0u) << port;
}

// The archive is sparse: only its directory and the member's byte take room.
TEST(WindowsSeek, ReachesEveryUnsigned32BitOffset) {
  for (const std::uint32_t target : {0x80000000u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(target);
    Scratch scratch;
    const std::string skipped = "..\\skip";
    const std::uint32_t dir_size = (skipped.size() + 5) + (3 + 5);
    const std::uint32_t data_start = 8 + dir_size;
    zrq::Layout layout;
    layout.dir_size = dir_size;
    layout.directory = zrq::Entry(skipped, target - data_start) + zrq::Entry("big", 1);
    const std::string head = zrq::Build({}, layout);
    const std::string path = (scratch.Path() / "big.zrq").string();
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD put = 0;
    ASSERT_TRUE(WriteFile(file, head.data(), head.size(), &put, nullptr));
    LONG high = 0;
    SetFilePointer(file, static_cast<LONG>(target), &high, FILE_BEGIN);
    ASSERT_TRUE(WriteFile(file, "Z", 1, &put, nullptr));
    CloseHandle(file);

    const process::Result result = scratch.Run({"big.zrq"});
    EXPECT_EQ(result.out,
              "Extracting from big.zrq ...\r\nSkipping ..\\skip (unsafe name)\r\n"
              "Extracting big @ " +
                  std::to_string(target) + " (1 bytes)\r\n");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(scratch.Get("big"), "Z");
  }
}

}  // namespace

namespace exact {

// A wide name as the program spells it: the ANSI code page's bytes, '?' for each character
// the code page has not, and never a look-alike.
std::string Spelled(const std::wstring& wide) {
  std::string ansi(4 * wide.size(), '\0');
  ansi.resize(WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(),
                                  static_cast<int>(wide.size()), ansi.data(),
                                  static_cast<int>(ansi.size()), "?", nullptr));
  return ansi;
}

// The archive's lines, each archive's own member with it, in whatever order the system
// lists the archives.
void ExpectEachUnpacked(const process::Result& result, const std::vector<std::string>& lines) {
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);
  std::vector<std::string> got;
  std::istringstream out(result.out);
  for (std::string line; std::getline(out, line, '\n');) got.push_back(line + "\n");
  std::vector<std::string> expected = lines;
  std::sort(got.begin(), got.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(got, expected) << "code page " << GetACP() << ":\n" << result.out;
}

// Each archive holds one member named after it, so that the file each line names shows.
struct Named {
  std::wstring archive;
  std::string member;
};

std::vector<std::string> LayOut(const Scratch& scratch, const std::vector<Named>& archives) {
  std::vector<std::string> lines;
  for (const Named& named : archives) {
    scratch.PutWide(named.archive, zrq::Build({{named.member, named.member}}));
    lines.push_back("Extracting from " + Spelled(named.archive) + " ...\r\n");
    lines.push_back("Extracting " + named.member + " @ " +
                    std::to_string(13 + named.member.size()) + " (" +
                    std::to_string(named.member.size()) + " bytes)\r\n");
  }
  return lines;
}

void ExpectPortsUntouched() {
  if (!UnderWine()) return;
  for (const fs::path& port : WinePortFiles()) EXPECT_EQ(fs::file_size(port), 0u) << port;
}

// The ANSI functions would spell a-ogonek "a" and the fullwidth letters "COM1": the plain
// archive twice, and a port. Names spelled alike are each their own file.
TEST(WindowsExactNames, EveryMatchIsTheFileTheSearchFound) {
  const std::vector<std::vector<Named>> folders = {
      {{L"a.zrq", "plain"},
       {L"\u0105.zrq", "ogonek"},
       {L"\uFF23\uFF2F\uFF2D\uFF11.zrq", "fullwidth"}},
      {{L"\u0105.zrq", "a-ogonek"}, {L"\u0119.zrq", "e-ogonek"}, {L"\u10D0.zrq", "georgian"}},
  };
  for (const std::vector<Named>& folder : folders) {
    Scratch scratch;
    ExpectEachUnpacked(scratch.Run({"*.zrq"}), LayOut(scratch, folder));
    for (const Named& named : folder) EXPECT_EQ(scratch.Get(named.member), named.member);
    ExpectPortsUntouched();
  }
}

// A file that only a path beyond the device names can make, named as a port.
TEST(WindowsExactNames, AMatchNamedAsADeviceIsNotOpened) {
  Scratch scratch;
  const std::vector<std::string> lines = LayOut(scratch, {{L"a.zrq", "plain"}});
  const std::wstring port = L"\\\\?\\" + (scratch.Path() / L"COM1.zrq").wstring();
  const HANDLE made = CreateFileW(port.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(made, INVALID_HANDLE_VALUE);
  CloseHandle(made);
  const process::Result result = scratch.Run({"*.zrq"});
  // Removed by the same path, before the folder is: by its name it would be the port.
  EXPECT_TRUE(DeleteFileW(port.c_str()));
  ExpectEachUnpacked(result, {lines[0], lines[1], "COM1.zrq not accessible\r\n"});
  ExpectPortsUntouched();
}

// Parameters taken from the wide command line: a fullwidth quotation mark groups nothing,
// and a fullwidth reverse solidus ends no folder part. Each look-alike file is a decoy.
TEST(WindowsExactNames, ParametersKeepEveryCharacter) {
  Scratch scratch;
  fs::create_directory(scratch.Path() / "d");
  scratch.Put("d\\e.zrq", zrq::Build({{"decoy", "!"}}));
  scratch.Put("q r.zrq", zrq::Build({{"decoy", "!"}}));
  scratch.Put("e1.zrq", zrq::Build({{"decoy", "!"}}));
  const std::wstring quoted = L"q\uFF02 r.zrq";
  const std::wstring slashed = L"d\uFF3Ce.zrq";
  // A folder and a file that no code page spells: the folder part leads back too.
  const std::wstring inner = L"\u10D0\\\u10D1.zrq";
  fs::create_directory(scratch.Path() / L"\u10D0");
  const std::vector<std::string> lines =
      LayOut(scratch, {{quoted, "quoted"}, {slashed, "slash"}, {inner, "inner"}});
  const struct {
    std::wstring tail;
    std::vector<std::string> lines;
  } cases[] = {
      {L"\"" + quoted + L"\"", {lines[0], lines[1]}},
      {L"q\uFF02 r\uFF02.zrq", {"Incorrect number of parameters.\r\n"}},
      {L"d\uFF3C*", {lines[2], lines[3]}},
      {L"\u0119*.zrq", {Spelled(L"\u0119*.zrq") + " not found\r\n"}},
      {L"\u10D0\\*.zrq", {lines[4], lines[5]}},
      {inner, {lines[4], lines[5]}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Spelled(c.tail));
    ExpectEachUnpacked(scratch.RunWide(c.tail), c.lines);
  }
  EXPECT_FALSE(scratch.Has("decoy"));
}

}  // namespace exact
