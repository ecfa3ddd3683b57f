// The handle table and the pixel locks under several threads.
#include <gtest/gtest.h>

#include <win32/gdi.h>
#include <win32/gdi_device.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

TEST(Concurrency, ObjectsMadeAndFreedOnManyThreadsLeaveNothingBehind) {
  // Taken before any thread starts and compared after all have joined, so one leaked DC, bitmap or
  // brush shows up as a difference.
  const std::size_t before = win32::GdiObjectCount();
  std::vector<std::thread> threads;
  std::atomic<int> failures{0};
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      // Each thread draws through its own DC and bitmap; what they share is the handle table and
      // the failure counter.
      HDC dc = CreateCompatibleDC(nullptr);
      HBITMAP bitmap = CreateBitmap(16, 16, 1, 32, nullptr);
      HGDIOBJ old = SelectObject(dc, bitmap);
      for (int i = 0; i < 300; ++i) {
        // The colour depends on the thread and the iteration, so a brush handle mixed up with
        // another thread's would paint the wrong colour and be counted.
        HBRUSH brush = CreateSolidBrush(RGB(t, i & 0xFF, 0));
        RECT r{0, 0, 16, 16};
        if (!FillRect(dc, &r, brush) || GetPixel(dc, 3, 3) != RGB(t, i & 0xFF, 0)) ++failures;
        if (!DeleteObject(brush)) ++failures;
      }
      // The bitmap has to leave the DC before DeleteObject, since GDI does not delete a bitmap
      // that is still selected.
      SelectObject(dc, old);
      DeleteObject(bitmap);
      DeleteDC(dc);
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(win32::GdiObjectCount(), before);
}

TEST(Concurrency, AReaderNeverSeesAHalfWrittenBlit) {
  auto shared = win32::PixelBuffer::Create(64, 64, win32::PixelFormat::Rgb32());
  const win32::DeviceDescription device = win32::DescribeBuffer(*shared, 10, 10);
  std::atomic<bool> stop{false};
  std::atomic<int> torn{0};
  std::vector<std::thread> writers;
  for (COLORREF colour : {RGB(255, 0, 0), RGB(0, 0, 255)})
    writers.emplace_back([&, colour] {
      // Both writers have their own DC over the same buffer, so the buffer's lock is what keeps
      // their fills apart.
      HDC dc = win32::CreateDeviceDC(shared, device);
      HBRUSH brush = CreateSolidBrush(colour);
      SelectObject(dc, brush);
      while (!stop.load()) PatBlt(dc, 0, 0, 64, 64, PATCOPY);
      SelectObject(dc, GetStockObject(WHITE_BRUSH));
      DeleteObject(brush);
      DeleteDC(dc);
    });
  for (int i = 0; i < 200; ++i) {
    // The lock is held for the whole scan. Which colour is found does not matter, only that all
    // 4096 pixels equal the first one.
    std::lock_guard lock(shared->mutex);
    const std::uint32_t first = reinterpret_cast<const std::uint32_t*>(shared->Row(0))[0];
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x)
        if (reinterpret_cast<const std::uint32_t*>(shared->Row(y))[x] != first) ++torn;
  }
  // The writers loop until this is set, so joining first would hang.
  stop.store(true);
  for (auto& t : writers) t.join();
  EXPECT_EQ(torn.load(), 0);
}

TEST(Concurrency, BlitsBetweenTwoBuffersInOppositeDirectionsDoNotDeadlock) {
  auto a = win32::PixelBuffer::Create(32, 32, win32::PixelFormat::Rgb32());
  auto b = win32::PixelBuffer::Create(32, 32, win32::PixelFormat::Rgb24());
  const win32::DeviceDescription device = win32::DescribeBuffer(*a, 10, 10);
  // Each run reads one buffer and writes the other, and the two threads get them in opposite
  // order. If a blit locked source then target, each thread could hold the lock the other needs.
  auto run = [&](win32::PixelBufferPtr from, win32::PixelBufferPtr to) {
    HDC src = win32::CreateDeviceDC(from, device);
    HDC dst = win32::CreateDeviceDC(to, device);
    for (int i = 0; i < 500; ++i) BitBlt(dst, 0, 0, 32, 32, src, 0, 0, SRCCOPY);
    DeleteDC(src);
    DeleteDC(dst);
  };
  std::thread one(run, a, b), two(run, b, a);
  one.join();
  two.join();
  // Reaching this point is the result: a deadlock would leave one of the joins waiting forever.
  SUCCEED();
}

}  // namespace
