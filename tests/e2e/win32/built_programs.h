// The programs of the Windows build, for the tests that read their resources back.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace e2e {

struct BuiltProgram {
  std::string file;  // the name Windows shows: unzrq.exe
  std::string path;
};

// CMake names programs by their Unix paths; under Wine, drive Z: is the Unix root.
inline std::string WindowsPath(const std::string& path) {
  return path.empty() || path[0] != '/' ? path : "Z:" + path;
}

inline std::vector<BuiltProgram> BuiltPrograms() {
  return {{"unzrq.exe", WindowsPath(UNZRQ_EXE)}, {"zrq.exe", WindowsPath(ZRQ_EXE)}};
}

inline void PrintTo(const BuiltProgram& program, std::ostream* out) {
  *out << program.path;
}

// Names each case after its program: unzrq, zrq.
inline std::string ProgramName(const testing::TestParamInfo<BuiltProgram>& info) {
  return info.param.file.substr(0, info.param.file.find('.'));
}

}  // namespace e2e
