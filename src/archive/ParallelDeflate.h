#pragma once
// One zlib stream written by several threads: the content is cut into segments that are
// deflated side by side (DeflateSegment), each able to refer to the 32 KB before it (so
// matches reach back as in one stream) and ended on a byte boundary (an empty stored
// block), then joined in order with one header and the Adler-32 of the whole content.
// Any zlib reader reads it as one stream.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "archive/Digest.h"

namespace dersova {

// Compressed segments of an earlier run, by an XXH3-128 key of their input and the 32 KB
// before it (the window's bytes and the segment's Digest128): a segment whose bytes did not
// change is not compressed again. The cache is the user's own and only speed (every
// archive is read back against what was packed), so the key needs to be fast and unlikely
// to collide, not to resist a forger.
struct SegmentCache {
  std::map<std::string, std::string> entries;  // key (16 bytes) -> Adler-32 of the segment (4 bytes), compressed segment
  // The file form; a file that is not whole and sound reads as empty (the cache is only speed).
  std::string Serialize() const;
  static SegmentCache Parse(const std::string& bytes);
};

class ParallelDeflate {
 public:
  using Sink = std::function<void(const void* data, size_t size)>;
  // Gets the Digest128 of each segment's content (without the window before it) and its
  // size, in order.
  using SegmentObserver = std::function<void(const Digest& digest, size_t size)>;
  // threads 0: as many as the machine has, at most 4. With caches, segments found in
  // previous are taken from it, and next receives every segment of this stream.
  explicit ParallelDeflate(Sink sink, unsigned threads = 0, size_t segment = 1 << 20,
                           const SegmentCache* previous = nullptr, SegmentCache* next = nullptr,
                           SegmentObserver observe = {});
  ~ParallelDeflate();
  ParallelDeflate(const ParallelDeflate&) = delete;
  ParallelDeflate& operator=(const ParallelDeflate&) = delete;

  void Write(const void* data, size_t size);
  // Lets read(buffer, max) put the next bytes of the content straight into the segment
  // being filled (no copy in between); returns what read returned, 0 at its end.
  size_t ReadInto(const std::function<size_t(void* buffer, size_t max)>& read);
  // Ends the stream; throws the first error a thread met.
  void Finish();

 private:
  using Buffer = std::unique_ptr<unsigned char[]>;
  struct Job {
    Buffer data;  // the window before the segment, then the segment
    size_t size = 0, dictSize = 0;
    std::string out, key;
    Digest digest{};  // of the segment alone
    unsigned long adler = 1;  // of the segment alone
    bool last = false, taken = false, done = false;
    std::string error;
  };
  void Submit(bool last);
  void WriteDone(bool all);
  void Work();
  void Compress(Job& job) const;
  // A segment buffer: one a finished job gave back, else a new one. Memory stays bounded
  // by the segments in flight, and is not touched twice for every segment.
  Buffer TakeBuffer();

  Sink sink_;
  SegmentObserver observe_;
  const SegmentCache* previous_;
  SegmentCache* next_;
  size_t segment_;
  size_t maxInFlight_;
  // The next segment as it fills, after the 32 KB before it (pendingDict_ bytes).
  Buffer pending_;
  size_t pendingSize_ = 0, pendingDict_ = 0;
  std::vector<Buffer> free_;  // under mu_
  unsigned long adler_;
  bool headerWritten_ = false, finished_ = false, stopping_ = false;
  std::mutex mu_;
  std::condition_variable cv_;
  std::deque<std::shared_ptr<Job>> jobs_;
  std::vector<std::thread> workers_;
};

}  // namespace dersova
