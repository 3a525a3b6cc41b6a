// Runs the fuzz target once on each file named, or on each file in each folder
// named, so that the seeds and every input that ever made the fuzzer fail are
// checked by every compiler's ordinary test run. A crash or abort fails the
// run; so does finding no input at all, which would pass over nothing.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

bool replay(const std::filesystem::path& path) {
  // A path's own characters are wide on Windows: its narrow form is what the
  // C library takes there.
  const std::string name = path.string();
  std::FILE* file = std::fopen(name.c_str(), "rb");
  if (file == nullptr) {
    std::perror(name.c_str());
    return false;
  }
  std::vector<std::uint8_t> bytes;
  for (int c = std::getc(file); c != EOF; c = std::getc(file)) {
    bytes.push_back(static_cast<std::uint8_t>(c));
  }
  const bool read_failed = std::ferror(file) != 0;
  std::fclose(file);
  if (read_failed) {
    std::fprintf(stderr, "%s: read error\n", name.c_str());
    return false;
  }
  // Named first, so that the log of a run that aborts says which input did.
  std::printf("%s\n", name.c_str());
  std::fflush(stdout);
  LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t replayed = 0;
  for (int i = 1; i < argc; ++i) {
    const std::filesystem::path named(argv[i]);
    std::vector<std::filesystem::path> inputs;
    if (std::filesystem::is_directory(named)) {
      for (const auto& entry : std::filesystem::directory_iterator(named)) {
        if (entry.is_regular_file()) {
          inputs.push_back(entry.path());
        }
      }
    } else {
      inputs.push_back(named);
    }
    for (const auto& input : inputs) {
      if (!replay(input)) {
        return 1;
      }
      ++replayed;
    }
  }
  std::printf("replayed %zu inputs\n", replayed);
  return replayed != 0 ? 0 : 1;
}
