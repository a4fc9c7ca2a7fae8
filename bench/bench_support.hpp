#pragma once
// What both benchmarks share: a scratch folder, a seeded generator whose output is the same on
// every machine (std::mt19937_64 is fully specified; the standard distributions are not, so none
// is used), chat-like text in English and Arabic, and the process's resident memory.

#include <malloc.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/base/uuid.hpp"

namespace zelto::bench {

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zelto-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      throw std::filesystem::filesystem_error("cannot make the scratch folder",
                                              std::error_code(errno, std::generic_category()));
    }
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

class Rng {
 public:
  explicit Rng(std::uint64_t seed) : engine_(seed) {}

  std::uint64_t next() { return engine_(); }
  // In [0, n); the tiny modulo bias does not matter here.
  std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }
  bool chance(unsigned percent) { return below(100) < percent; }
  double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

  core::Uuid uuid() {
    core::Uuid::Bytes bytes{};
    for (std::size_t i = 0; i < bytes.size(); i += 8) {
      const std::uint64_t word = next();
      for (std::size_t j = 0; j < 8; ++j) bytes[i + j] = static_cast<std::uint8_t>(word >> (8 * j));
    }
    return core::Uuid::v4_from_random(bytes);
  }

 private:
  std::mt19937_64 engine_;
};

// Picks words with Zipf-like frequencies: the first word of a list is the most common.
class WordPicker {
 public:
  explicit WordPicker(std::vector<std::string_view> words) : words_(std::move(words)) {
    double total = 0;
    for (std::size_t rank = 0; rank < words_.size(); ++rank) {
      total += 1.0 / static_cast<double>(rank + 1);
      cumulative_.push_back(total);
    }
    for (double& c : cumulative_) c /= total;
  }

  std::string_view pick(Rng& rng) const {
    const double u = rng.unit();
    const auto it = std::lower_bound(cumulative_.begin(), cumulative_.end(), u);
    return words_[std::min<std::size_t>(it - cumulative_.begin(), words_.size() - 1)];
  }

 private:
  std::vector<std::string_view> words_;
  std::vector<double> cumulative_;
};

inline const WordPicker& english_words() {
  static const WordPicker picker({
      "the",
      "to",
      "and",
      "a",
      "i",
      "you",
      "we",
      "is",
      "for",
      "it",
      "on",
      "in",
      "of",
      "this",
      "that",
      "can",
      "will",
      "be",
      "with",
      "are",
      "have",
      "at",
      "please",
      "thanks",
      "ok",
      "yes",
      "just",
      "meeting",
      "today",
      "team",
      "no",
      "about",
      "from",
      "project",
      "tomorrow",
      "update",
      "report",
      "call",
      "review",
      "email",
      "let",
      "me",
      "know",
      "need",
      "client",
      "plan",
      "send",
      "check",
      "file",
      "design",
      "release",
      "friday",
      "monday",
      "morning",
      "budget",
      "draft",
      "done",
      "ready",
      "looks",
      "good",
      "great",
      "think",
      "feedback",
      "question",
      "issue",
      "fix",
      "test",
      "build",
      "deadline",
      "notes",
      "document",
      "version",
      "final",
      "office",
      "lunch",
      "afternoon",
      "next",
      "week",
      "last",
      "new",
      "share",
      "link",
      "folder",
      "access",
      "sorry",
      "late",
      "minutes",
      "hour",
      "month",
      "quarter",
      "numbers",
      "sales",
      "marketing",
      "customer",
      "server",
      "deploy",
      "bug",
      "ticket",
      "priority",
      "urgent",
      "soon",
      "later",
      "schedule",
      "agenda",
      "slides",
      "presentation",
      "launch",
      "product",
      "feature",
      "roadmap",
      "sprint",
      "support",
      "help",
      "working",
      "everyone",
      "our",
      "my",
      "your",
      "their",
      "room",
      "floor",
      "coffee",
      "kitchen",
      "birthday",
      "welcome",
      "join",
      "approved",
      "pending",
      "waiting",
      "status",
      "progress",
      "blocked",
      "merged",
      "branch",
      "commit",
      "pipeline",
      "staging",
      "production",
      "database",
      "backup",
      "migration",
      "dashboard",
      "metrics",
      "analytics",
      "revenue",
      "cost",
      "expense",
      "receipt",
      "payment",
      "invoice",
      "contract",
      "partner",
      "vendor",
      "supplier",
      "order",
      "shipment",
      "delivery",
      "warehouse",
      "inventory",
      "stock",
      "price",
      "discount",
      "proposal",
      "estimate",
      "scope",
      "requirements",
      "architecture",
      "prototype",
      "mockup",
      "logo",
      "brand",
      "website",
      "mobile",
      "app",
      "desktop",
      "laptop",
      "printer",
      "network",
      "wifi",
      "vpn",
      "security",
      "policy",
      "compliance",
      "audit",
      "legal",
      "finance",
      "operations",
      "manager",
      "director",
      "intern",
      "colleague",
      "hiring",
      "interview",
      "candidate",
      "offer",
      "holiday",
      "vacation",
      "travel",
      "flight",
      "hotel",
      "conference",
      "workshop",
      "training",
      "congratulations",
      "pizza",
      "quarterly",
      "approval",
      "signed",
      "onboarding",
      "retrospective",
      "standup",
      "kickoff",
      "milestone",
      "benchmark",
      "latency",
      "throughput",
      "regression",
      "rollback",
      "hotfix",
      "changelog",
  });
  return picker;
}

inline const WordPicker& arabic_words() {
  static const WordPicker picker({
      "في",     "من",      "على",     "إلى",    "مع",       "هذا",      "شكرا",     "مرحبا",
      "اجتماع", "اليوم",   "غدا",     "فريق",   "مشروع",    "تقرير",    "تحديث",    "مراجعة",
      "نعم",    "لا",      "هذه",     "الملف",  "المشروع",  "الاجتماع", "اتصال",    "بريد",
      "عميل",   "ميزانية", "خطة",     "تصميم",  "إصدار",    "موعد",     "الجمعة",   "الاثنين",
      "صباح",   "مساء",    "مكتب",    "ملف",    "مسودة",    "نهائي",    "سؤال",     "مشكلة",
      "اختبار", "خادم",    "فاتورة",  "عقد",    "جدول",     "عرض",      "مبيعات",   "تسويق",
      "أرقام",  "منتج",    "ميزة",    "عاجل",   "لاحقا",    "قريبا",    "إرسال",    "مشاركة",
      "رابط",   "مجلد",    "الأسبوع", "القادم", "الموافقة", "العقد",    "الفاتورة", "التقرير",
  });
  return picker;
}

// Short fixed expressions that recur in real chats, so phrase queries have something to find.
inline constexpr std::array<std::string_view, 6> chat_phrases = {
    "release notes",    "quarterly report", "code review",
    "see you tomorrow", "ملف المشروع",      "اجتماع الفريق",
};

// One chat message: mostly English, one in ten Arabic, one in twenty English with Arabic words,
// some with a recurring phrase, light punctuation and a capital first letter.
inline std::string chat_text(Rng& rng) {
  const std::size_t roll = rng.below(20);
  const bool arabic = roll < 2;
  const bool mixed = roll == 2;
  const std::size_t words = 2 + rng.below(6) + (rng.chance(30) ? rng.below(20) : 0);
  std::string text;
  for (std::size_t i = 0; i < words; ++i) {
    if (i > 0) text += rng.chance(6) ? ", " : " ";
    const bool take_arabic = arabic || (mixed && rng.chance(40));
    text += (take_arabic ? arabic_words() : english_words()).pick(rng);
  }
  if (rng.chance(4)) {
    text += ' ';
    text += chat_phrases[rng.below(chat_phrases.size())];
  }
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 32);
  if (rng.chance(25)) text += rng.chance(50) ? "?" : ".";
  return text;
}

// The lower-cased text, as the stored history keeps it for its index.
inline std::string search_key_of(std::string_view text) {
  std::string key(text);
  for (char& c : key) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return key;
}

// The resident-memory figures of /proc/self/status, in KiB; 0 when a line is missing.
struct Memory {
  std::int64_t rss_kib = 0;       // VmRSS
  std::int64_t peak_rss_kib = 0;  // VmHWM
};

inline Memory memory_now() {
  Memory memory;
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) memory.rss_kib = std::stoll(line.substr(6));
    if (line.rfind("VmHWM:", 0) == 0) memory.peak_rss_kib = std::stoll(line.substr(6));
  }
  return memory;
}

// Lowers the recorded peak to the present resident size, so a later VmHWM is the peak of what
// ran in between. Memory freed earlier is first handed back, or its reuse would hide the growth.
// False when the kernel refuses; the peak is then the whole run's.
inline bool reset_peak_memory() {
  malloc_trim(0);
  std::ofstream clear_refs("/proc/self/clear_refs");
  clear_refs << "5";
  clear_refs.flush();
  return static_cast<bool>(clear_refs);
}

inline double mib(std::int64_t kib) { return static_cast<double>(kib) / 1024.0; }

}  // namespace zelto::bench
