/*
 * Implements the multi-threaded zlib writer declared in ParallelDeflate.h and the file form of its
 * segment cache. The caller's bytes fill a pending buffer that holds the 32 KB window and then the
 * segment. Each full buffer becomes a Job in jobs_. Worker threads take jobs in queue order and
 * either find them in the previous cache or deflate them. The caller's thread then writes finished
 * jobs strictly in order, combines their Adler-32 values and records them in the next cache.
 * jobs_, free_, stopping_ and the jobs' taken and done flags are shared under mu_ and cv_. Finish
 * must come after the last Write or ReadInto.
 */
#include "archive/ParallelDeflate.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>

#include "archive/DeflateSegment.h"
#include "store/IoError.h"

namespace dersova {

namespace {
// Deflate can reach back at most this far, so each buffer is sized as kWindow plus one segment.
constexpr size_t kWindow = 32768;
}

namespace {
// Version 4: XXH3-128 keys of the window and of the segment's own digest (version 3 hashed a
// description without the zero words with BLAKE2b, which cost more than it saved);
// another version is not read, which costs one slower backup.
constexpr const char* kCacheMagic = "DERSOVA-PACK-CACHE 4\n";
constexpr size_t kKey = sizeof(Digest);  // 16

}  // namespace

// Each entry is written as the 16-byte key, the Digest128 of its data, the data length as 4 bytes
// in host byte order, then the data. For example, an entry with 10 bytes of data takes 46 bytes.
// Entries follow the map's key order.
std::string SegmentCache::Serialize() const {
  std::string out = kCacheMagic;
  for (const auto& [key, data] : entries) {
    const uint32_t n = static_cast<uint32_t>(data.size());
    out += key;
    out += Digest128({data});
    out.append(reinterpret_cast<const char*>(&n), 4);
    out += data;
  }
  return out;
}

// Reads the same layout back, with the length in host byte order as Serialize wrote it. A wrong
// magic, a truncated entry or a checksum mismatch returns an empty cache rather than the entries
// read so far. If a key repeats, emplace keeps the first entry.
SegmentCache SegmentCache::Parse(const std::string& bytes) {
  SegmentCache c;
  const std::string magic = kCacheMagic;
  if (bytes.compare(0, magic.size(), magic) != 0) return {};
  size_t at = magic.size();
  while (at < bytes.size()) {
    // Each entry needs at least 36 bytes for its key, sum and length. Fewer remaining bytes means
    // the file was cut short.
    if (bytes.size() - at < 2 * kKey + 4) return {};
    const std::string key = bytes.substr(at, kKey), sum = bytes.substr(at + kKey, kKey);
    uint32_t n = 0;
    std::memcpy(&n, bytes.data() + at + 2 * kKey, 4);
    at += 2 * kKey + 4;
    // The check subtracts instead of adding at + n, so a huge n cannot wrap the comparison.
    if (bytes.size() - at < n) return {};
    std::string data = bytes.substr(at, n);
    at += n;
    if (Digest128({data}) != sum) return {};  // a damaged entry: nothing of the file is trusted
    c.entries.emplace(key, std::move(data));
  }
  return c;
}

ParallelDeflate::ParallelDeflate(Sink sink, unsigned threads, size_t segment, const SegmentCache* previous,
                                 SegmentCache* next, SegmentObserver observe)
    : sink_(std::move(sink)),
      observe_(std::move(observe)),
      previous_(previous),
      next_(next),
      segment_(segment),
      adler_(adler32(0L, Z_NULL, 0)) {
  // std::thread::hardware_concurrency may return 0, and the clamp then still gives one thread.
  if (threads == 0) threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
  // This is the number of queued segments after which Submit blocks in WriteDone. With 4 threads,
  // up to 8 buffers of kWindow + segment_ bytes exist at once.
  maxInFlight_ = 2 * threads;
  pending_ = TakeBuffer();
  // The workers start last because they use mu_, jobs_ and free_ right away.
  for (unsigned i = 0; i < threads; ++i) workers_.emplace_back([this] { Work(); });
}

// Workers leave only when no untaken job is left, so jobs still queued are compressed before join
// returns.
ParallelDeflate::~ParallelDeflate() {
  {
    std::lock_guard<std::mutex> lock(mu_);
    stopping_ = true;
  }
  cv_.notify_all();
  for (auto& t : workers_) t.join();
}

ParallelDeflate::Buffer ParallelDeflate::TakeBuffer() {
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (!free_.empty()) {
      Buffer b = std::move(free_.back());
      free_.pop_back();
      return b;
    }
  }
  // The bytes are left uninitialized because every byte used is written before it is read.
  return std::make_unique_for_overwrite<unsigned char[]>(kWindow + segment_);
}

void ParallelDeflate::Write(const void* data, size_t size) {
  const unsigned char* p = static_cast<const unsigned char*>(data);
  while (size > 0) {
    // Write goes through ReadInto so that each full segment is submitted as soon as it fills. The
    // loop continues when the data spans several segments.
    const size_t n = ReadInto([&](void* buffer, size_t max) {
      const size_t k = std::min(size, max);
      std::memcpy(buffer, p, k);
      return k;
    });
    p += n;
    size -= n;
  }
}

size_t ParallelDeflate::ReadInto(const std::function<size_t(void* buffer, size_t max)>& read) {
  // Room is what the segment lacks, not counting the window. For example, with a 1 MiB segment,
  // pendingDict_ 32768 and pendingSize_ 33768, room is 1 MiB minus 1000.
  const size_t room = segment_ - (pendingSize_ - pendingDict_);
  const size_t n = read(pending_.get() + pendingSize_, room);
  pendingSize_ += n;
  if (pendingSize_ - pendingDict_ == segment_) Submit(false);
  return n;
}

// A second call returns at once. Submit(true) sends the final segment even when it is empty, so
// the stream always ends with a final block.
void ParallelDeflate::Finish() {
  if (finished_) return;
  finished_ = true;
  Submit(true);
  WriteDone(true);
  // The zlib format stores the Adler-32 of the whole content big-endian, after all segments.
  const unsigned char trailer[4] = {static_cast<unsigned char>(adler_ >> 24), static_cast<unsigned char>(adler_ >> 16),
                                    static_cast<unsigned char>(adler_ >> 8), static_cast<unsigned char>(adler_)};
  sink_(trailer, 4);
}

void ParallelDeflate::Submit(bool last) {
  auto job = std::make_shared<Job>();
  job->last = last;
  job->dictSize = pendingDict_;
  job->size = pendingSize_;
  job->data = std::move(pending_);
  // The next segment's window: the last 32 KB of the content so far.
  const size_t keep = std::min(pendingSize_, kWindow);
  pending_ = TakeBuffer();
  // The copy is taken from the end of everything buffered, window included. A segment shorter than
  // 32 KB thus still carries the tail of the window before it.
  std::memcpy(pending_.get(), job->data.get() + pendingSize_ - keep, keep);
  pendingSize_ = pendingDict_ = keep;
  {
    std::unique_lock<std::mutex> lock(mu_);
    jobs_.push_back(job);
  }
  cv_.notify_all();
  // Writing finished segments right away, and blocking once maxInFlight_ are queued, keeps memory
  // bounded while the caller keeps filling.
  WriteDone(false);
}

// Writes finished segments in order; waits while too many are in flight (or, with all,
// until every one is written).
void ParallelDeflate::WriteDone(bool all) {
  // The header is written on the first WriteDone, right after the first segment is submitted, so
  // it precedes every segment.
  if (!headerWritten_) {
    const unsigned char header[2] = {0x78, 0xDA};  // deflate, 32 KB window; level bits as ever (readers ignore them)
    sink_(header, 2);
    headerWritten_ = true;
  }
  for (;;) {
    std::shared_ptr<Job> front;
    {
      std::unique_lock<std::mutex> lock(mu_);
      if (jobs_.empty()) return;
      if (!jobs_.front()->done) {
        if (!all && jobs_.size() < maxInFlight_) return;
        // Only the front job is waited for, which keeps output in order even when later jobs
        // finish first.
        cv_.wait(lock, [&] { return jobs_.front()->done; });
      }
      front = jobs_.front();
      jobs_.pop_front();
    }
    cv_.notify_all();
    // The failed job is already popped. The jobs behind it stay queued, and the destructor's
    // workers still finish them.
    if (!front->error.empty()) throw IoError(front->error);
    // The length passed is the segment's own length, window excluded. For example, a full 1 MiB
    // segment combines with len2 = 1048576.
    adler_ = adler32_combine(adler_, front->adler, static_cast<z_off_t>(front->size - front->dictSize));
    if (observe_) observe_(front->digest, front->size - front->dictSize);
    sink_(front->out.data(), front->out.size());
    // The entry form is the Adler-32 as 4 big-endian bytes, then the compressed bytes, which is
    // the form Compress reads back. Segments taken from previous are recorded too.
    if (next_) {
      const unsigned char a[4] = {static_cast<unsigned char>(front->adler >> 24),
                                  static_cast<unsigned char>(front->adler >> 16),
                                  static_cast<unsigned char>(front->adler >> 8), static_cast<unsigned char>(front->adler)};
      std::string entry(reinterpret_cast<const char*>(a), 4);
      entry += front->out;
      next_->entries[front->key] = std::move(entry);
    }
  }
}

// A worker picks the first untaken job under the lock and compresses it outside the lock. It then
// returns the buffer to free_ and sets done, both under the lock.
void ParallelDeflate::Work() {
  for (;;) {
    std::shared_ptr<Job> job;
    {
      std::unique_lock<std::mutex> lock(mu_);
      cv_.wait(lock, [&] {
        if (stopping_) return true;
        for (auto& j : jobs_)
          if (!j->taken) return true;
        return false;
      });
      for (auto& j : jobs_)
        if (!j->taken) {
          job = j;
          break;
        }
      if (!job) return;  // stopping with nothing left
      job->taken = true;
    }
    Compress(*job);
    {
      std::lock_guard<std::mutex> lock(mu_);
      // Only the input buffer is recycled. out stays with the job until WriteDone writes it.
      free_.push_back(std::move(job->data));
      job->done = true;
    }
    cv_.notify_all();
  }
}

void ParallelDeflate::Compress(Job& job) const {
  const unsigned char* data = job.data.get();
  if (observe_ || previous_ || next_) job.digest = Digest128(data + job.dictSize, job.size - job.dictSize);
  if (previous_ || next_) {
    // The key covers everything the output depends on: the end mark, the window before and the bytes.
    const uint64_t head[3] = {job.last ? 1u : 0u, job.dictSize, job.size};
    job.key = Digest128({std::string_view(reinterpret_cast<const char*>(head), sizeof head),
                         std::string_view(reinterpret_cast<const char*>(data), job.dictSize),
                         std::string_view(reinterpret_cast<const char*>(job.digest.data()), job.digest.size())});
    if (previous_) {
      const auto it = previous_->entries.find(job.key);
      // An entry shorter than the 4 Adler bytes is ignored, and the segment is compressed anew.
      if (it != previous_->entries.end() && it->second.size() >= 4) {
        // An entry is the segment's Adler-32, then its compressed bytes.
        const auto* a = reinterpret_cast<const unsigned char*>(it->second.data());
        job.adler = (static_cast<unsigned long>(a[0]) << 24) | (static_cast<unsigned long>(a[1]) << 16) |
                    (static_cast<unsigned long>(a[2]) << 8) | a[3];
        job.out.assign(it->second, 4);
        return;
      }
    }
  }
  // Starting from 1, the segment's own Adler-32 covers only its bytes, which adler32_combine
  // expects.
  job.adler = libdeflate_adler32(1, data + job.dictSize, job.size - job.dictSize);
  try {
    // The reservation is a guess, not a bound. For example, a 1 MiB segment reserves 16448 bytes.
    job.out.reserve((job.size - job.dictSize) / 64 + 64);
    DeflateSegment(data, job.dictSize, job.size, job.last, job.out);
  } catch (const std::bad_alloc&) {
    job.error = "Sıkıştırma için bellek yetmedi";
  } catch (const std::exception&) {
    job.error = "Sıkıştırma hatası";
  }
}

}  // namespace dersova
