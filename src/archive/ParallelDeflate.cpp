#include "archive/ParallelDeflate.h"

#include <sodium.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "archive/DeflateSegment.h"
#include "store/IoError.h"

namespace dersova {

namespace {
constexpr size_t kWindow = 32768;
}

namespace {
// Version 3: keys of the zero-word description, entries with their segment's Adler-32
// (version 2 hashed every byte, version 1 held zlib's segments); another version is not
// read, which costs one slower backup.
constexpr const char* kCacheMagic = "DERSOVA-PACK-CACHE 3\n";
constexpr size_t kKey = crypto_generichash_BYTES;  // 32

std::string Blake(const std::initializer_list<std::string_view> parts) {
  crypto_generichash_state st;
  crypto_generichash_init(&st, nullptr, 0, kKey);
  for (std::string_view p : parts)
    crypto_generichash_update(&st, reinterpret_cast<const unsigned char*>(p.data()), p.size());
  std::string out(kKey, '\0');
  crypto_generichash_final(&st, reinterpret_cast<unsigned char*>(out.data()), kKey);
  return out;
}
uint64_t Word(const unsigned char* p) {
  uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

void AppendLength(std::string& out, size_t n) {
  const uint64_t v = n;
  out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

// Appends a description of p[0..n) from which the bytes follow again: for every 64 words
// of 8 bytes a mask of those that are not zero, then only those; the rest as it is. The
// records are mostly zero words, so the description is a fraction of the bytes, and
// making it has no branch on the data.
void Describe(const unsigned char* p, size_t n, std::string& out) {
  static thread_local std::vector<unsigned char> scratch;
  if (scratch.size() < n + n / 64 + 8) scratch.resize(n + n / 64 + 8);
  unsigned char* o = scratch.data();
  size_t i = 0;
  for (; i + 512 <= n; i += 512) {
    unsigned char* maskAt = o;
    o += 8;
    uint64_t mask = 0;
    for (unsigned k = 0; k < 64; ++k) {
      const uint64_t w = Word(p + i + 8 * k);
      std::memcpy(o, &w, 8);
      const uint64_t used = w != 0 ? 1 : 0;
      mask |= used << k;
      o += used * 8;
    }
    std::memcpy(maskAt, &mask, 8);
  }
  std::memcpy(o, p + i, n - i);
  o += n - i;
  out.append(reinterpret_cast<const char*>(scratch.data()), static_cast<size_t>(o - scratch.data()));
}
}  // namespace

std::string SegmentCache::Serialize() const {
  std::string out = kCacheMagic;
  for (const auto& [key, data] : entries) {
    const uint32_t n = static_cast<uint32_t>(data.size());
    out += key;
    out += Blake({data});
    out.append(reinterpret_cast<const char*>(&n), 4);
    out += data;
  }
  return out;
}

SegmentCache SegmentCache::Parse(const std::string& bytes) {
  SegmentCache c;
  const std::string magic = kCacheMagic;
  if (bytes.compare(0, magic.size(), magic) != 0) return {};
  size_t at = magic.size();
  while (at < bytes.size()) {
    if (bytes.size() - at < 2 * kKey + 4) return {};
    const std::string key = bytes.substr(at, kKey), sum = bytes.substr(at + kKey, kKey);
    uint32_t n = 0;
    std::memcpy(&n, bytes.data() + at + 2 * kKey, 4);
    at += 2 * kKey + 4;
    if (bytes.size() - at < n) return {};
    std::string data = bytes.substr(at, n);
    at += n;
    if (Blake({data}) != sum) return {};  // a damaged entry: nothing of the file is trusted
    c.entries.emplace(key, std::move(data));
  }
  return c;
}

ParallelDeflate::ParallelDeflate(Sink sink, unsigned threads, size_t segment, const SegmentCache* previous,
                                 SegmentCache* next)
    : sink_(std::move(sink)),
      previous_(previous),
      next_(next),
      segment_(segment),
      adler_(adler32(0L, Z_NULL, 0)) {
  if (threads == 0) threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
  maxInFlight_ = 2 * threads;
  pending_ = TakeBuffer();
  for (unsigned i = 0; i < threads; ++i) workers_.emplace_back([this] { Work(); });
}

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
  return std::make_unique_for_overwrite<unsigned char[]>(kWindow + segment_);
}

void ParallelDeflate::Write(const void* data, size_t size) {
  const unsigned char* p = static_cast<const unsigned char*>(data);
  while (size > 0) {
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
  const size_t room = segment_ - (pendingSize_ - pendingDict_);
  const size_t n = read(pending_.get() + pendingSize_, room);
  pendingSize_ += n;
  if (pendingSize_ - pendingDict_ == segment_) Submit(false);
  return n;
}

void ParallelDeflate::Finish() {
  if (finished_) return;
  finished_ = true;
  Submit(true);
  WriteDone(true);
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
  std::memcpy(pending_.get(), job->data.get() + pendingSize_ - keep, keep);
  pendingSize_ = pendingDict_ = keep;
  {
    std::unique_lock<std::mutex> lock(mu_);
    jobs_.push_back(job);
  }
  cv_.notify_all();
  WriteDone(false);
}

// Writes finished segments in order; waits while too many are in flight (or, with all,
// until every one is written).
void ParallelDeflate::WriteDone(bool all) {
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
        cv_.wait(lock, [&] { return jobs_.front()->done; });
      }
      front = jobs_.front();
      jobs_.pop_front();
    }
    cv_.notify_all();
    if (!front->error.empty()) throw IoError(front->error);
    adler_ = adler32_combine(adler_, front->adler, static_cast<z_off_t>(front->size - front->dictSize));
    sink_(front->out.data(), front->out.size());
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
      free_.push_back(std::move(job->data));
      job->done = true;
    }
    cv_.notify_all();
  }
}

void ParallelDeflate::Compress(Job& job) const {
  const unsigned char* data = job.data.get();
  if (previous_ || next_) {
    // The key covers everything the output depends on: the window before, the bytes, the end mark.
    std::string description;
    description.reserve(job.size / 2 + 64);
    description += job.last ? 'L' : '-';
    AppendLength(description, job.dictSize);
    AppendLength(description, job.size);
    Describe(data, job.size, description);
    job.key = Blake({description});
    if (previous_) {
      const auto it = previous_->entries.find(job.key);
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
  job.adler = adler32(adler32(0L, Z_NULL, 0), data + job.dictSize, static_cast<uInt>(job.size - job.dictSize));
  try {
    job.out.reserve((job.size - job.dictSize) / 64 + 64);
    DeflateSegment(data, job.dictSize, job.size, job.last, job.out);
  } catch (const std::bad_alloc&) {
    job.error = "Sıkıştırma için bellek yetmedi";
  } catch (const std::exception&) {
    job.error = "Sıkıştırma hatası";
  }
}

}  // namespace dersova
