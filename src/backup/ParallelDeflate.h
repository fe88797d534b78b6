#pragma once
// One zlib stream written by several threads: the content is cut into segments that are
// deflated at the highest level side by side, each primed with the 32 KB before it (so
// matches reach back as in one stream) and ended on a byte boundary (an empty stored
// block), then joined in order with one header and the Adler-32 of the whole content.
// Any zlib reader reads it as one stream; it is within a fraction of a per cent of a
// single-threaded level-9 stream.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace dersova {

class ParallelDeflate {
 public:
  using Sink = std::function<void(const void* data, size_t size)>;
  // threads 0: as many as the machine has, at most 4.
  explicit ParallelDeflate(Sink sink, unsigned threads = 0, size_t segment = 1 << 20);
  ~ParallelDeflate();
  ParallelDeflate(const ParallelDeflate&) = delete;
  ParallelDeflate& operator=(const ParallelDeflate&) = delete;

  void Write(const void* data, size_t size);
  // Ends the stream; throws the first error a thread met.
  void Finish();

 private:
  struct Job {
    std::string dict, input, out;
    bool last = false, taken = false, done = false;
    std::string error;
  };
  void Submit(bool last);
  void WriteDone(bool all);
  void Work();
  static void Compress(Job& job);

  Sink sink_;
  size_t segment_;
  size_t maxInFlight_;
  std::string pending_, tail_;
  unsigned long adler_;
  bool headerWritten_ = false, finished_ = false, stopping_ = false;
  std::mutex mu_;
  std::condition_variable cv_;
  std::deque<std::shared_ptr<Job>> jobs_;
  std::vector<std::thread> workers_;
};

}  // namespace dersova
