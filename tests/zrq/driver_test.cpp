// The conventions every command shares: help, version, and trouble with the command line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "work_folder.h"

namespace {

using zrq_test::Zrq;

TEST(ZrqDriver, TellsItsVersion) {
  const process::Result run = Zrq({"--version"});
  EXPECT_EQ(run.status, 0);
  // UNZRQ_VERSION has to be a string literal, since it is joined to "zrq " by being written next
  // to it.
  EXPECT_EQ(run.out, zrq_test::Lines({"zrq " UNZRQ_VERSION}));
  EXPECT_EQ(run.err, "");
}

TEST(ZrqDriver, HelpNamesEveryCommand) {
  for (const char* help : {"--help", "-h"}) {
    const process::Result run = Zrq({help});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    for (const char* command : {"list", "check", "cat", "create", "extract"}) {
      // Two spaces before the name and one after match a command's own row in the help, so the
      // word turning up in a sentence is not enough.
      EXPECT_NE(run.out.find(std::string("  ") + command + " "), std::string::npos) << command;
    }
  }
  const process::Result run = Zrq({"list", "--help"});
  EXPECT_EQ(run.status, 0);
  // rfind with position 0 matches only at the very start, so the usage line must come first.
  EXPECT_EQ(run.out.rfind("Usage: zrq list", 0), 0u) << run.out;
}

// With no command, or one that is unknown, nothing may reach standard output, where a caller
// expects only results. The unknown word is repeated in the message, and both messages point to
// the general help because no command's own help applies.
TEST(ZrqDriver, ABadCommandLineIsTrouble) {
  const struct {
    std::vector<std::string> args;
    std::string err;
  } rows[] = {
      {{}, zrq_test::Lines({"zrq: usage: no command given (try 'zrq --help')"})},
      {{"unpack", "a.zrq"}, zrq_test::Lines({"zrq: unpack: no such command (try 'zrq --help')"})},
  };
  for (const auto& row : rows) {
    const process::Result run = Zrq(row.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, row.err);
  }
}

}  // namespace
