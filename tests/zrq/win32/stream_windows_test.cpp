// Standard input as the archive on Windows: a redirected file and a pipe, read as bytes,
// with no line end or Ctrl+Z of the archive's taken as text.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace zrq_test
