// The process-wide sink behind OutputDebugStringA.
#include <win32/debug.h>
#include <win32/settings.h>

#include <cstdio>
#include <mutex>

namespace win32 {
namespace {

// Enough for every test and for hours of a chatty program; when the text
// grows past it, the older half goes.
constexpr std::size_t kKeptBytes = 4 << 20;

struct DebugSink {
  std::mutex mutex;
  std::string text;
  bool echo = settings::Bool("DUOPANEL_DEBUG", false);
};

DebugSink& Sink() {
  static DebugSink* sink = new DebugSink;  // never destroyed: usable during exit
  return *sink;
}

}  // namespace

std::string DebugOutputText() {
  DebugSink& sink = Sink();
  std::lock_guard lock(sink.mutex);
  return sink.text;
}

void ClearDebugOutput() {
  DebugSink& sink = Sink();
  std::lock_guard lock(sink.mutex);
  sink.text.clear();
}

}  // namespace win32

void OutputDebugStringA(LPCSTR text) {
  if (text == nullptr || *text == '\0') return;
  win32::DebugSink& sink = win32::Sink();
  std::lock_guard lock(sink.mutex);
  sink.text += text;
  if (sink.text.size() > win32::kKeptBytes) sink.text.erase(0, sink.text.size() - win32::kKeptBytes / 2);
  if (sink.echo) {
    std::fputs(text, stderr);
    std::fflush(stderr);
  }
}
