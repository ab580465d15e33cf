// vantrel-make-package: writes firmware packages that the simulated board accepts, or any of
// the defective kinds, for tests and demos.
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "shared/errors.h"
#include "simulator/firmware_package_writer.h"
#include "simulator/option_values.h"
#include "simulator/seeded_random.h"

namespace {

using namespace vantrel;
using namespace vantrel::sim;

constexpr int kUsageError = 2;

const char* const kUsage =
    "usage: vantrel-make-package --output FILE [--version BYTE] [--image FILE | --image-size N]\n"
    "                            [--seed N] [--defect NAME]\n"
    "Writes a firmware package for the simulated board: version 0x22 and 16384 seeded random\n"
    "image bytes unless told otherwise. Defects: truncated, badMagic, unsupportedFormat,\n"
    "badHeaderSize, productMismatch, unsupportedVersion, targetMismatch, baseMismatch, zeroSize,\n"
    "lengthMismatch (refused by the tool); badOpeningBlock, imageMismatch (refused by the "
    "board).\n";

// Everything the options can set, with the defaults the usage text names: version 0x22, a
// 16384-byte image from seed 1, no defect.
struct Request {
  std::string output;
  std::uint8_t version = 0x22;
  std::optional<std::string> imageFile;
  std::size_t imageSize = 16 * 1024;
  std::uint64_t seed = 1;
  PackageDefect defect = PackageDefect::none;
};

Request parse(const std::vector<std::string>& args) {
  Request request;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& option = args[i];
    // Every option takes a value, so a trailing option without one fails; e.g. the arguments
    // ["--seed"] give i = 0 with size 1 and throw "needs a value".
    if (i + 1 >= args.size()) throw ArgumentError(option, "needs a value", "");
    const std::string& value = args[++i];
    if (option == "--output") {
      request.output = value;
    } else if (option == "--version") {
      request.version = static_cast<std::uint8_t>(parseUnsigned(option, value, 0xFF));
    } else if (option == "--image") {
      // When an image file is given, main reads it and leaves --image-size and --seed unused.
      request.imageFile = value;
    } else if (option == "--image-size") {
      request.imageSize = parseUnsigned(option, value, 16 * 1024 * 1024);
    } else if (option == "--seed") {
      request.seed = parseUnsigned(option, value, UINT64_MAX);
    } else if (option == "--defect") {
      const auto defect = packageDefectFromName(value);
      // An empty optional from packageDefectFromName means the name is not a known defect.
      if (!defect) throw ArgumentError(option, "unknown defect", value);
      request.defect = *defect;
    } else {
      throw ArgumentError(option, "unknown option", option);
    }
  }
  // Checked after the loop because options may come in any order; a repeated option keeps its last
  // value.
  if (request.output.empty()) throw ArgumentError("--output", "is required", "");
  return request;
}

Bytes readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  // Reads the whole file as binary; an empty file gives an empty image, which is passed on as it
  // is.
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
  Request request;
  try {
    request = parse(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::exception& e) {
    // Usage errors exit with 2 and print the usage text; failures while building or writing the
    // package exit with 1.
    std::cerr << "vantrel-make-package: " << e.what() << "\n" << kUsage;
    return kUsageError;
  }
  try {
    const Bytes image = request.imageFile ? readFile(*request.imageFile)
                                          : randomBytes(request.imageSize, request.seed);
    const Bytes file = writeFirmwarePackage(request.version, image, request.defect);
    // trunc replaces an existing file; a failed open or write leaves the stream failed, which the
    // check below turns into an error.
    std::ofstream out(request.output, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()),
              static_cast<std::streamsize>(file.size()));
    if (!out) throw std::runtime_error("cannot write " + request.output);
    // Only the version prints in hex; std::dec restores decimal for whatever follows.
    std::cout << request.output << ": " << file.size() << " bytes, version 0x" << std::hex
              << int(request.version) << std::dec << ", defect " << name(request.defect) << "\n";
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "vantrel-make-package: " << e.what() << "\n";
    return 1;
  }
}
