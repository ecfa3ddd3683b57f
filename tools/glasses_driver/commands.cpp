/*
 * Carries out one command for the glasses by changing the stored configuration, and reports the
 * result as text. RunCommand first has ShapeProblem check the block, and only then opens the
 * Configuration and lets Apply pick the change. Refusals and registry errors both come back as an
 * outcome, so the caller handles one kind of result. RecordGlassesState writes the on/off flag
 * without a command.
 */
#include "commands.h"

#include "configuration.h"

#include <vireo/protocol.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>

namespace vireo {
namespace {

// Indexed by GlassesMode, so the order must follow that enum's values and a new mode needs a name
// here.
const char* const kModeNames[] = {"Default", "Interlaced", "Over/Under", "Page Flipping", "Line blanking"};

// An empty result means that the code is not a mode command; IsKnownCommand relies on this to tell
// the two apart.
std::optional<GlassesMode> ModeOfCommand(ULONG_PTR code) {
  switch (code) {
    case kModeDefault: return kDefault;
    case kModeInterlaced: return kInterlaced;
    case kModeLineBlanking: return kLineBlanking;
    case kModePageFlipping: return kPageFlipping;
    case kModeOverUnder: return kOverUnder;
    default: return std::nullopt;
  }
}

std::string Hex(int value) {
  char text[16];
  // The cast matches %X, which takes an unsigned value. A 32-bit int needs at most 10 characters
  // and the NUL, so 16 are enough.
  std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(value));
  return text;
}

bool IsKnownCommand(ULONG_PTR code) {
  return code == kGlassesOff || code == kGlassesOn || code == kSwapEyes || code == kSelectPort || code == kExit ||
         ModeOfCommand(code).has_value();
}

CommandOutcome Refused(std::string why) { return {false, false, "refused " + why}; }

CommandOutcome Done(std::string what) { return {true, false, std::move(what)}; }

CommandOutcome SwapEyes(Configuration& config) {
  // Toggles the stored flag, so sending the command twice restores the first order.
  const bool reversed = !config.Flag("Reversed");
  config.SetFlag("Reversed", reversed);
  return Done(reversed ? "eye order swapped: right eye first" : "eye order swapped: left eye first");
}

CommandOutcome ChooseMode(Configuration& config, GlassesMode mode) {
  // Default is what every emitter can do; the others only when supported.
  const int supported = config.Integer("SupportedModes");
  // Each mode has the bit numbered by its enum value: a mode with value 2 needs 0x4 in
  // SupportedModes. A refusal leaves the stored mode as it was.
  if (mode != kDefault && !(supported & (1 << mode)))
    return Refused(std::string("glasses mode ") + kModeNames[mode] + ": not supported (SupportedModes " +
                   Hex(supported) + ")");
  config.SetInteger("Mode", mode);
  return Done(std::string("glasses mode ") + kModeNames[mode]);
}

CommandOutcome SelectPort(Configuration& config, const COPYDATASTRUCT& block) {
  std::int32_t port = 0;
  // Copies the bytes because lpData need not be aligned for an int32; ShapeProblem has already
  // checked that it is not null and that the size is exactly four.
  std::memcpy(&port, block.lpData, sizeof port);
  if (port < kFirstPort || port > kLastPort)
    return Refused("port " + std::to_string(port) + ": ports are COM" + std::to_string(kFirstPort) + " to COM" +
                   std::to_string(kLastPort));
  config.SetInteger("PortNum", port);
  return Done("emitter on COM" + std::to_string(port));
}

// The shape of the block, before anything is read from or written to the
// configuration.
std::optional<std::string> ShapeProblem(const COPYDATASTRUCT* block) {
  // The order matters: the null check comes before any field is read, and the code must be known
  // before a data size can be expected of it.
  if (!block) return "a command without its block";
  if (!IsKnownCommand(block->dwData)) return "unknown command " + std::to_string(block->dwData);
  // Only the port command carries data. The others must come with none, so surplus bytes are
  // refused and not ignored.
  const DWORD wanted = block->dwData == kSelectPort ? sizeof(std::int32_t) : 0;
  if (block->cbData != wanted)
    return "command " + std::to_string(block->dwData) + " with " + std::to_string(block->cbData) +
           " bytes of data; it takes " + std::to_string(wanted);
  if (wanted > 0 && !block->lpData) return "command " + std::to_string(block->dwData) + " without its data";
  return std::nullopt;
}

CommandOutcome Apply(Configuration& config, const COPYDATASTRUCT& block) {
  switch (block.dwData) {
    case kGlassesOff: config.SetFlag("Active", false); return Done("glasses off");
    case kGlassesOn: config.SetFlag("Active", true); return Done("glasses on");
    case kSwapEyes: return SwapEyes(config);
    case kSelectPort: return SelectPort(config, block);
    case kExit: {
      // Turns the glasses off before asking for the exit, so the stored state does not stay on
      // after the program leaves.
      config.SetFlag("Active", false);
      CommandOutcome outcome = Done("glasses off; exiting on request");
      outcome.exitRequested = true;
      return outcome;
    }
    // Dereferencing is valid because ShapeProblem let through only known codes, and those not
    // handled above are mode commands. A new command that is not a mode needs its own case here as
    // well as an entry in IsKnownCommand.
    default: return ChooseMode(config, *ModeOfCommand(block.dwData));
  }
}

}  // namespace

CommandOutcome RunCommand(const Identity& identity, const COPYDATASTRUCT* block) {
  if (const auto problem = ShapeProblem(block)) return Refused(*problem);
  try {
    // Constructed inside the try, so a registry error while opening is reported like one while
    // writing.
    Configuration config(identity);
    return Apply(config, *block);
  } catch (const ERegistryException& error) {
    CommandOutcome outcome = Refused("command " + std::to_string(block->dwData) + ": " + error.Message());
    // An exit is still an exit, even when the configuration cannot record it.
    outcome.exitRequested = block->dwData == kExit;
    return outcome;
  }
}

// report is written only on failure; on success it keeps whatever the caller had in it.
bool RecordGlassesState(const Identity& identity, bool on, std::string& report) {
  try {
    Configuration config(identity);
    config.SetFlag("Active", on);
    return true;
  } catch (const ERegistryException& error) {
    report = error.Message();
    return false;
  }
}

}  // namespace vireo
