// Standard input as the archive on Windows: a redirected file and a pipe, read as bytes,
// with no line end or Ctrl+Z of the archive's taken as text.
#include <gtest/gtest.h>

#include <map>
#include <regex>

#include "head_archives.h"
#include "work_folder.h"

namespace zrq_test {
namespace {

TEST(ZrqStreamWindows, ReadsStandardInputAsTheFile) {
  const std::string text_bytes = "a\r\nb\x1a\nc\r";
  const std::string whole = Build({{"t", text_bytes}, {"big", Bytes(70000, 3)}, {"u", "\x1a"}});
  for (const std::size_t length : {whole.size(), std::size_t{12}, whole.size() - 1}) {
    for (const bool pipe : {false, true}) {
      SCOPED_TRACE(std::to_string(length) + (pipe ? " bytes through a pipe" : " bytes"));
      WorkFolder folder;
      folder.Put("a.zrq", whole.substr(0, length));
      process::Options options;
      options.cwd = folder.Path("");
      options.input_file = folder.Path("a.zrq");
      options.input_through_pipe = pipe;
      for (const std::vector<std::string>& args :
           {std::vector<std::string>{"list"}, {"check"}, {"cat", "@", "t", "big", "u"}}) {
        std::vector<std::string> from_file = args, from_input = args;
        if (args.size() > 1) {
          from_file[1] = "a.zrq";
          from_input[1] = "-";
        } else {
          from_file.push_back("a.zrq");
          from_input.push_back("-");
        }
        const process::Result file = folder.Zrq(from_file);
        const process::Result input = process::Run(ZRQ_EXE, from_input, options);
        EXPECT_EQ(input.out, file.out) << args[0];
        EXPECT_EQ(input.status, file.status) << args[0];
        if (args[0] == "cat" && length == whole.size()) {
          EXPECT_EQ(input.out.substr(0, text_bytes.size()), text_bytes);
        }
      }
    }
  }
}

// Members in the header and directory that a pipe has passed: what the file gives, but for
// a member passed beyond them, which is reported while the rest go on.
TEST(ZrqStreamWindows, GivesWhatTheFileGivesOfItsHead) {
  for (const HeadArchive& row : HeadArchives()) {
    SCOPED_TRACE(row.what);
    WorkFolder folder;
    folder.Put("a.zrq", row.bytes);
    folder.MakeFolder("from-file");
    folder.MakeFolder("from-pipe");
    process::Options options;
    options.cwd = folder.Path("");
    options.input_file = folder.Path("a.zrq");
    options.input_through_pipe = true;
    const process::Result file = folder.Zrq({"extract", "-C", "from-file", "a.zrq"});
    const process::Result piped =
        process::Run(ZRQ_EXE, {"extract", "-C", "from-pipe", "-"}, options);
    auto tree = folder.Tree("from-file");
    int status = file.status;
    std::string err = std::regex_replace(file.err, std::regex("a\\.zrq"), "standard input");
    if (!row.extract_passed.empty()) {
      tree.erase(row.extract_passed);
      status = 1;
      err = PassedLine(row.extract_passed, false);
    }
    EXPECT_EQ(piped.status, status);
    EXPECT_EQ(piped.err, err);
    EXPECT_EQ(folder.Tree("from-pipe"), tree);

    std::vector<std::string> from_file = {"cat", "a.zrq"}, from_input = {"cat", "-"};
    std::string out;  // what the file gives of the members a pipe can give
    for (const std::string& name : row.cat) {
      from_file.push_back(name);
      from_input.push_back(name);
      if (name != row.cat_passed) out += folder.Zrq({"cat", "a.zrq", name}).out;
    }
    const process::Result file_cat = folder.Zrq(from_file);
    const process::Result piped_cat = process::Run(ZRQ_EXE, from_input, options);
    EXPECT_EQ(piped_cat.out, out);
    if (row.cat_passed.empty()) {
      EXPECT_EQ(file_cat.out, out);
      EXPECT_EQ(piped_cat.status, file_cat.status);
      EXPECT_EQ(piped_cat.err,
                std::regex_replace(file_cat.err, std::regex("a\\.zrq"), "standard input"));
    } else {
      EXPECT_EQ(piped_cat.status, 1);
      EXPECT_EQ(piped_cat.err, PassedLine(row.cat_passed, true));
    }
  }
}

}  // namespace
}  // namespace zrq_test
