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
// Version 2: segments of DeflateSegment (version 1 held zlib's); another version is not read.
constexpr const char* kCacheMagic = "DERSOVA-PACK-CACHE 2\n";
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

void ParallelDeflate::Write(const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  adler_ = adler32(adler_, reinterpret_cast<const Bytef*>(p), static_cast<uInt>(size));
  while (size > 0) {
    const size_t n = std::min(size, segment_ - (pending_.size() - pendingDict_));
    pending_.append(p, n);
    p += n;
    size -= n;
    if (pending_.size() - pendingDict_ == segment_) Submit(false);
  }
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
  // The next segment's window: the last 32 KB of the content so far.
  const size_t keep = std::min(pending_.size(), kWindow);
  std::string next;
  next.reserve(keep + segment_);
  next.assign(pending_, pending_.size() - keep, keep);
  job->data.swap(pending_);
  pending_.swap(next);
  pendingDict_ = keep;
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
    sink_(front->out.data(), front->out.size());
    if (next_) next_->entries[front->key] = std::move(front->out);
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
      job->done = true;
    }
    cv_.notify_all();
  }
}

void ParallelDeflate::Compress(Job& job) const {
  if (previous_ || next_) {
    // The key covers everything the output depends on: the window before, the bytes, the end mark.
    job.key = Blake({job.data, job.last ? "L" : "-"});
    if (previous_) {
      const auto it = previous_->entries.find(job.key);
      if (it != previous_->entries.end()) {
        job.out = it->second;
        std::string().swap(job.data);
        return;
      }
    }
  }
  try {
    job.out.reserve((job.data.size() - job.dictSize) / 64 + 64);
    DeflateSegment(reinterpret_cast<const unsigned char*>(job.data.data()), job.dictSize, job.data.size(), job.last,
                   job.out);
  } catch (const std::bad_alloc&) {
    job.error = "Sıkıştırma için bellek yetmedi";
  } catch (const std::exception&) {
    job.error = "Sıkıştırma hatası";
  }
  std::string().swap(job.data);
}

}  // namespace dersova
