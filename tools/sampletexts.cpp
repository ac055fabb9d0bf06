// Gives the sample data set the help pages of the full one: reads the help source (UTF-8, reading
// order), lays every page out as the help screens expect (rows from 11, each line ending at the
// right edge of its field, 41 characters beside the keypad picture, 72 elsewhere) and writes records
// 900-943 of the sample text file, leaving its description records as they are.
#include <algorithm>
#include <cstdint>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/lib/records.h"
#include "tools/lib/sources.h"
#include "tools/lib/text.h"

namespace {

void PrintUsage(std::ostream& out) {
  out << "Usage: sampletexts [--help-source FILE] [--ftx FILE]\n"
         "Writes the help pages of FILE (default data/src/help.txt) into records 900-943 of the text\n"
         "file (default data/ftx.dat), which must already hold 944 records.\n";
}

}  // namespace

int main(int argc, char** argv) {
  std::string source = "data/src/help.txt";
  std::string ftx = "data/ftx.dat";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      PrintUsage(std::cout);
      return 0;
    }
    if (arg == "--help-source" && i + 1 < argc) {
      source = argv[++i];
    } else if (arg == "--ftx" && i + 1 < argc) {
      ftx = argv[++i];
    } else {
      PrintUsage(std::cerr);
      return 2;
    }
  }
  try {
    std::vector<uint8_t> bytes = tools::ReadWholeFile(ftx);
    if (bytes.size() < static_cast<std::size_t>(tools::kHelpLastRecord + 1) * tools::kTextRecordSize)
      throw std::runtime_error(ftx + " holds fewer than 944 records");
    for (const tools::HelpPage& page : tools::ReadHelpSource(source)) {
      const std::vector<int> rows = tools::HelpRows(page);
      for (std::size_t i = 0; i < page.lines.size(); ++i) {
        tools::TextRecord line;
        line.row = static_cast<uint16_t>(rows[i]);
        line.text = tools::Utf8ToCp862(tools::PadLeft(tools::ToVisual(page.lines[i]), static_cast<std::size_t>(page.width)));
        const auto packed = tools::PackText(line);
        const auto at = static_cast<std::size_t>(page.first) + i;
        std::copy(packed.begin(), packed.end(),
                  bytes.begin() + static_cast<std::ptrdiff_t>(at * tools::kTextRecordSize));
      }
    }
    tools::WriteWholeFile(ftx, bytes);
  } catch (const std::exception& e) {
    std::cerr << "sampletexts: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
