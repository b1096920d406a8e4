// How fast the data file is read: 100000 candidates of 20 traits, every reading rule applied,
// each candidate one read of its identification number and its EBVs.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "textio/diag.h"
#include "textio/files.h"
#include "textio/freefmt.h"
#include "tools/datagen.h"

namespace dgsel {
namespace {

constexpr int32_t kTraits = 20;
constexpr int32_t kCandidatesPerGroup = 50000;

// The data file on disk for as long as the benchmark runs.
class TempDataFile {
 public:
  TempDataFile() {
    DataFileOptions options;
    options.lptype = 0;
    options.ntrait = kTraits;
    options.ncand[0] = options.ncand[1] = kCandidatesPerGroup;
    options.nsel[0] = options.nsel[1] = 500;
    const std::string content = generate_data_file(options);
    bytes_ = static_cast<int64_t>(content.size());
    path_ = (std::filesystem::temp_directory_path() /
             ("dgsel_reader_bench_" + std::to_string(::getpid()) + ".txt"))
                .string();
    std::ofstream(path_, std::ios::binary) << content;
  }
  ~TempDataFile() { std::filesystem::remove(path_); }
  TempDataFile(const TempDataFile&) = delete;
  TempDataFile& operator=(const TempDataFile&) = delete;

  const std::string& path() const { return path_; }
  int64_t bytes() const { return bytes_; }

 private:
  std::string path_;
  int64_t bytes_ = 0;
};

// The reads of the data file, in its order: LP type, number of traits, desired gains, the
// four counts, then one read per candidate.
void read_data_file(RecordReader& reader, std::vector<int32_t>& ids, std::vector<double>& ebv) {
  int32_t lptype = 0;
  int32_t ntrait = 0;
  double dgain[kTraits] = {};
  int32_t counts[4] = {};
  reader.begin();
  reader.integer(lptype);
  reader.begin();
  reader.integer(ntrait);
  reader.begin();
  for (double& gain : dgain) reader.real(gain);
  reader.begin();
  for (int32_t& count : counts) reader.integer(count);
  const int32_t candidates = counts[0] + counts[1];
  for (int32_t i = 0; i < candidates; ++i) {
    reader.begin();
    reader.integer(ids[i]);
    for (int32_t t = 0; t < ntrait; ++t) reader.real(ebv[static_cast<size_t>(i) * kTraits + t]);
  }
}

void BM_ReadDataFile(benchmark::State& state) {
  static const TempDataFile file;
  std::vector<int32_t> ids(2 * kCandidatesPerGroup);
  std::vector<double> ebv(ids.size() * kTraits);
  std::ostringstream err;
  for (auto _ : state) {
    Diagnostics diag(err);
    FileLineSource source(file.path(), diag);
    RecordReader reader(source, diag);
    if (source.open() || reader.reading([&] { read_data_file(reader, ids, ebv); }) ||
        source.close()) {
      state.SkipWithError("the data file cannot be read");
    }
    benchmark::DoNotOptimize(ebv.data());
    if (diag.exit_status != 0) state.SkipWithError("the data file drew diagnostics");
  }
  state.SetBytesProcessed(state.iterations() * file.bytes());
}
BENCHMARK(BM_ReadDataFile)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dgsel

BENCHMARK_MAIN();
