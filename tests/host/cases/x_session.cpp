/*
 * Gives tests a private X display and the means to act on it: start a server, run programs against
 * it, take pictures, move and click the pointer, press keys and hold the focus elsewhere.
 * PrivateXServer comes first, since the display name it learns from Xvfb is what the other helpers
 * take. Child programs talk through pipes, and their output is read with time limits so that a
 * silent program cannot block a read for ever. The pointer, key and cursor helpers each open their
 * own short connection, so no X state is kept between calls, while ForeignFocus holds its
 * connection for as long as it lives.
 */
#include "x_session.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#if DUOPANEL_HAVE_XFIXES
#include <X11/extensions/Xfixes.h>
#endif
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

extern char** environ;

namespace duopanel::test {
namespace {

// The pointers lead into the strings of words, so words must outlive the result and stay unchanged
// while it is used. The closing null is what tells exec where the list ends.
std::vector<char*> ArgvOf(std::vector<std::string>& words) {
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  return argv;
}

// The environment with DISPLAY replaced.
std::vector<std::string> EnvironmentWith(const std::string& display) {
  // Existing DISPLAY entries are left out rather than followed by a second one, because with
  // duplicates it is up to the program which one it finds.
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "DISPLAY=", 8) != 0) env.emplace_back(*e);
  env.push_back("DISPLAY=" + display);
  return env;
}

// Reads until end of file or `seconds` without data.
std::string ReadAll(int fd, double seconds) {
  // The time limit starts anew with each piece of data, so the whole read may take longer than
  // seconds. Callers get whatever had arrived and cannot tell a timeout from the end of the file;
  // they have to check the content.
  std::string data;
  char buffer[65536];
  pollfd p{fd, POLLIN, 0};
  while (poll(&p, 1, static_cast<int>(seconds * 1000)) > 0) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    data.append(buffer, static_cast<std::size_t>(n));
  }
  return data;
}

// The probe's windows come and go while a test talks to them (a dialog goes
// as soon as a key answers it); an X error then is no failure of the test,
// and Xlib's default handler would end the whole program.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// Closes the connection at the end of the scope. display is null if the server could not be
// reached, so callers test it before use. The error handler belongs to the whole process, not to
// this connection, and stays set afterwards.
struct DisplayConnection {
  explicit DisplayConnection(const std::string& name) : display(XOpenDisplay(name.c_str())) {
    XSetErrorHandler(&IgnoreXError);
  }
  ~DisplayConnection() {
    if (display) XCloseDisplay(display);
  }
  Display* display;
};

// The deepest window under the pointer, and the pointer there.
Window WindowUnderPointer(Display* display, int* x, int* y) {
  // Each query names the child that holds the pointer, and the walk goes down until there is none.
  // The last query is made on the deepest window itself, so x and y end up relative to it. Zero is
  // returned when the pointer is over the bare root.
  Window root = DefaultRootWindow(display), window = root, child = 0, ignored = 0;
  int rootX = 0, rootY = 0;
  unsigned mask = 0;
  while (XQueryPointer(display, window, &ignored, &child, &rootX, &rootY, x, y, &mask) && child)
    window = child;
  return window == root ? 0 : window;
}

// Sends a made-up event straight to the window. x and y are relative to that window, rootX and
// rootY to the screen.
void SendButton(Display* display, Window window, int type, int x, int y, int rootX, int rootY) {
  XEvent event{};
  event.xbutton.type = type;
  event.xbutton.display = display;
  event.xbutton.window = window;
  event.xbutton.root = DefaultRootWindow(display);
  event.xbutton.subwindow = 0;
  event.xbutton.time = CurrentTime;
  event.xbutton.x = x;
  event.xbutton.y = y;
  event.xbutton.x_root = rootX;
  event.xbutton.y_root = rootY;
  event.xbutton.button = Button1;
  // X reports the buttons as they were just before the event: none for the press, the left one for
  // its release.
  event.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
  event.xbutton.same_screen = True;
  XSendEvent(display, window, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
  // Waits until the server has handled the request, so that the press is in place before the
  // release and neither is still queued when the caller closes the connection.
  XSync(display, False);
}

// A mapped window titled `title` under `window`, searched depth first.
Window FindTitled(Display* display, Window window, const std::string& title) {
  // The name is allocated by Xlib and freed as soon as it has been compared. A window with the
  // right title that is not viewable does not end the search; its children and then its siblings
  // are still tried.
  char* name = nullptr;
  if (XFetchName(display, window, &name) && name) {
    const bool match = title == name;
    XFree(name);
    XWindowAttributes attributes{};
    if (match && XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable)
      return window;
  }
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, window, &root, &parent, &children, &count)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && !found; ++i) found = FindTitled(display, children[i], title);
  if (children) XFree(children);
  return found;
}

// state stays zero, so the key arrives without Shift, Control or any other modifier.
void SendKey(Display* display, Window window, int type, unsigned keycode) {
  XEvent event{};
  event.xkey.type = type;
  event.xkey.display = display;
  event.xkey.window = window;
  event.xkey.root = DefaultRootWindow(display);
  event.xkey.time = CurrentTime;
  event.xkey.keycode = keycode;
  event.xkey.same_screen = True;
  XSendEvent(display, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
  XSync(display, False);
}

}  // namespace

// Takes the first match in the order of PATH, as a shell does, and returns it with its folder. The
// callers need that because execve and posix_spawn do not search PATH themselves.
std::optional<std::string> FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path ? path : "/usr/bin:/bin");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    const std::filesystem::path candidate = std::filesystem::path(folder) / name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return std::nullopt;
}

// ---- Xvfb ---------------------------------------------------------------------

PrivateXServer::PrivateXServer(const std::string& geometry) {
  const std::optional<std::string> xvfb = FindProgram("Xvfb");
  if (!xvfb) {
    problem_ = "Xvfb is not installed";
    return;
  }
  int ready[2];
  if (pipe(ready) != 0) {
    problem_ = "no pipe";
    return;
  }
  // Only the reading end is closed on exec. The writing end must stay open in the server, which is
  // told its number through -displayfd.
  fcntl(ready[0], F_SETFD, FD_CLOEXEC);
  std::vector<std::string> words{
      *xvfb, "-displayfd", std::to_string(ready[1]), "-screen", "0", geometry, "-nolisten", "tcp"};
  std::vector<char*> argv = ArgvOf(words);
  const int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
  // Started by hand rather than posix_spawn so that the server ends with the
  // test even when the test dies without running its destructors.
  pid_ = fork();
  if (pid_ == 0) {
    // This setting survives the execve below, so it reaches the server itself. Linux ties it to
    // the thread that forked: the signal comes when that thread ends, so the object should be made
    // on a thread that lasts as long as the server is needed.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (quiet >= 0) {
      dup2(quiet, STDOUT_FILENO);
      dup2(quiet, STDERR_FILENO);
    }
    execve(argv[0], argv.data(), environ);
    // Reached only if execve failed. _exit skips the exit handlers and stream buffers copied from
    // the test program, which exit would run a second time.
    _exit(127);
  }
  if (quiet >= 0) close(quiet);
  // With this copy still open the pipe would never reach its end, and the read below would wait
  // out its full 30 seconds even after the server had closed its side or died.
  close(ready[1]);
  if (pid_ < 0) {
    pid_ = -1;
    close(ready[0]);
    problem_ = "Xvfb could not be started";
    return;
  }
  // Xvfb writes the display number it took once it accepts connections.
  const std::string number = ReadAll(ready[0], 30);
  close(ready[0]);
  // The line break proves that the number is complete: "99\n" gives the display ":99", while
  // digits without a break are refused. On failure pid_ stays set, so the destructor still ends
  // the server.
  const std::size_t end = number.find('\n');
  if (end == std::string::npos || end == 0) {
    problem_ = "Xvfb did not start a display";
    return;
  }
  display_ = ":" + number.substr(0, end);
}

// Waiting after the signal collects the exit status, so no zombie is left, and makes sure the
// server is gone before the test goes on.
PrivateXServer::~PrivateXServer() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
}

// ---- Child programs -----------------------------------------------------------

ChildProgram::ChildProgram(const std::string& path, const std::vector<std::string>& arguments,
                           const std::string& display) {
  int in[2], out[2];
  if (pipe(in) != 0) return;
  if (pipe(out) != 0) {
    close(in[0]);
    close(in[1]);
    return;
  }
  // The parent's ends must not reach the child. If the child held the writing end of its own
  // input, it would never see that input end when the parent closes it.
  fcntl(in[1], F_SETFD, FD_CLOEXEC);
  fcntl(out[0], F_SETFD, FD_CLOEXEC);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  std::vector<std::string> words{path};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv = ArgvOf(words);
  // env has to stay alive until posix_spawn returns, since envp only points into its strings.
  std::vector<std::string> env = EnvironmentWith(display);
  std::vector<char*> envp = ArgvOf(env);
  if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  // The child has its own copies by now. Keeping out[1] open here would hide the end of the
  // child's output from ReadLine and ReadRest.
  close(in[0]);
  close(out[1]);
  stdin_ = in[1];
  stdout_ = out[0];
}

// The order matters: closing the input first is what tells a program that reads it to finish, and
// only then is it waited for. The output is closed last, so the program can still write while it
// ends. The wait has no time limit, so the program must end on its own once its input is closed.
ChildProgram::~ChildProgram() {
  if (stdin_ >= 0) close(stdin_);
  if (pid_ > 0) {
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  if (stdout_ >= 0) close(stdout_);
}

// Here seconds covers the whole call, however many pieces the line comes in. One read may bring
// more than a line: after "a\nb" the call returns "a" and keeps "b" in pending_ for the next call.
std::optional<std::string> ChildProgram::ReadLine(double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (true) {
    const std::size_t end = pending_.find('\n');
    if (end != std::string::npos) {
      std::string line = pending_.substr(0, end);
      pending_.erase(0, end + 1);
      return line;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    pollfd p{stdout_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
    char buffer[512];
    const ssize_t n = read(stdout_, buffer, sizeof buffer);
    // At the end of the output an unfinished last line is not returned, but it stays in pending_,
    // where ReadRest can still fetch it.
    if (n <= 0) return std::nullopt;
    pending_.append(buffer, static_cast<std::size_t>(n));
  }
}

// Text that ReadLine has already taken from the pipe comes first, so nothing is lost or out of
// order. A moved-from string has no promised content, hence the clear.
std::string ChildProgram::ReadRest(double seconds) {
  std::string data = std::move(pending_);
  pending_.clear();
  return data + ReadAll(stdout_, seconds);
}

// ---- Screenshots ----------------------------------------------------------------

std::optional<Screenshot> TakeScreenshot(const std::string& display, std::string* problem) {
  const std::optional<std::string> import = FindProgram("import");
  if (!import) {
    *problem = "ImageMagick's import is not installed";
    return std::nullopt;
  }
  // "ppm:-" writes the picture to standard output, so it comes back through the pipe and no file
  // is needed.
  ChildProgram shot(*import, {"-window", "root", "-depth", "8", "ppm:-"}, display);
  if (!shot.Started()) {
    *problem = "import could not be started";
    return std::nullopt;
  }
  const std::string data = shot.ReadRest(30);
  // P6 <width> <height> <max>\n<rgb bytes>
  std::istringstream header(data);
  std::string magic;
  int width = 0, height = 0, max = 0;
  header >> magic >> width >> height >> max;
  // After the last number the stream stands on the single whitespace that ends the header, and one
  // step further is the first pixel byte. For "P6\n640 480\n255\n" that is 14 + 1 = 15. No more
  // whitespace may be skipped, because pixel bytes can look like it.
  const std::size_t start = static_cast<std::size_t>(header.tellg()) + 1;
  // A maximum of 255 means one byte per colour, which the size check and the loop below count on.
  // Empty output fails at the magic already.
  if (magic != "P6" || width <= 0 || height <= 0 || max != 255 ||
      data.size() < start + static_cast<std::size_t>(width) * height * 3) {
    *problem = "import gave no readable image";
    return std::nullopt;
  }
  Screenshot s{width, height, {}};
  s.pixels.resize(static_cast<std::size_t>(width) * height);
  const auto* bytes = reinterpret_cast<const unsigned char*>(data.data() + start);
  // Packs each pixel as 0xRRGGBB with the top byte zero: the bytes 18, 52, 86 become 0x123456.
  for (std::size_t i = 0; i < s.pixels.size(); ++i)
    s.pixels[i] = std::uint32_t{bytes[i * 3]} << 16 | std::uint32_t{bytes[i * 3 + 1]} << 8 | bytes[i * 3 + 2];
  return s;
}

// ---- Pointer --------------------------------------------------------------------

bool MovePointer(const std::string& display, int x, int y) {
  DisplayConnection connection(display);
  if (!connection.display) return false;
  // With no source window the move is unconditional, and with the root as destination x and y are
  // screen coordinates.
  XWarpPointer(connection.display, 0, DefaultRootWindow(connection.display), 0, 0, 0, 0, x, y);
  XSync(connection.display, False);
  return true;
}

// The pointer is really moved first, both to find the window beneath it and so that a program
// asking for its position gets the place of the click. Returns false if only the root window is
// there. True means the events were sent, not that the program acted on them.
bool ClickLeft(const std::string& display, int x, int y) {
  DisplayConnection connection(display);
  if (!connection.display) return false;
  XWarpPointer(connection.display, 0, DefaultRootWindow(connection.display), 0, 0, 0, 0, x, y);
  XSync(connection.display, False);
  int localX = 0, localY = 0;
  const Window window = WindowUnderPointer(connection.display, &localX, &localY);
  if (!window) return false;
  SendButton(connection.display, window, ButtonPress, localX, localY, x, y);
  SendButton(connection.display, window, ButtonRelease, localX, localY, x, y);
  return true;
}

// The focus is moved before the key is sent, for programs that heed keys only while they have it.
// X refuses the focus to a window that is not viewable, which is why FindTitled passes such
// windows over. The keycode is looked up on this display, since the mapping belongs to the server.
bool PressKeyInWindow(const std::string& display, const std::string& title, unsigned long keysym) {
  DisplayConnection connection(display);
  if (!connection.display) return false;
  const Window window = FindTitled(connection.display, DefaultRootWindow(connection.display), title);
  if (!window) return false;
  XSetInputFocus(connection.display, window, RevertToPointerRoot, CurrentTime);
  XSync(connection.display, False);
  const unsigned keycode = XKeysymToKeycode(connection.display, static_cast<KeySym>(keysym));
  SendKey(connection.display, window, KeyPress, keycode);
  SendKey(connection.display, window, KeyRelease, keycode);
  return true;
}

// Takes the focus away from the program under test with a window of a separate client. The
// connection stays open until the destructor, because the server destroys a client's windows when
// it disconnects and the focus would move on.
ForeignFocus::ForeignFocus(const std::string& display) {
  Display* connection = XOpenDisplay(display.c_str());
  if (!connection) return;
  XSetErrorHandler(&IgnoreXError);
  display_ = connection;
  const Window root = DefaultRootWindow(connection);
  window_ = XCreateSimpleWindow(connection, root, 600, 500, 50, 50, 0, 0, 0);
  XMapWindow(connection, window_);
  XSync(connection, False);
  // A window can take the focus only once it is viewable.
  XWindowAttributes attributes{};
  // Each XSync is a round trip that gives the server time to show the window. The count keeps this
  // from looping for ever if the window never becomes viewable.
  for (int i = 0; i < 200 && XGetWindowAttributes(connection, window_, &attributes) &&
                  attributes.map_state != IsViewable;
       ++i)
    XSync(connection, False);
  XSetInputFocus(connection, window_, RevertToPointerRoot, CurrentTime);
  XSync(connection, False);
}

ForeignFocus::~ForeignFocus() {
  auto* connection = static_cast<Display*>(display_);
  if (!connection) return;
  if (window_) XDestroyWindow(connection, window_);
  XCloseDisplay(connection);
}

std::optional<bool> CursorVisible(const std::string& display) {
#if !DUOPANEL_HAVE_XFIXES
  (void)display;
  return std::nullopt;
#else
  // An empty result means that the question could not be answered, which is different from false.
  // A hidden cursor is often just a fully transparent picture, so visibility is judged by the
  // pixels: one with a nonzero alpha byte is enough.
  DisplayConnection connection(display);
  if (!connection.display) return std::nullopt;
  XFixesCursorImage* image = XFixesGetCursorImage(connection.display);
  if (!image) return std::nullopt;
  bool visible = false;
  for (int i = 0; i < image->width * image->height; ++i)
    if ((image->pixels[i] >> 24) != 0) visible = true;  // ARGB: any opaque pixel
  XFree(image);
  return visible;
#endif
}

}  // namespace duopanel::test
