#include "devices/device_host.h"

#include <QString>

#include <algorithm>
#include <bitset>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "devices/device_call_word.h"
#include "devices/device_tables.h"
#include "devices/elf_check.h"
#include "devices/load_check.h"
#include "platform/exe_directory.h"
#include "platform/message_box.h"
#include "platform/shared_library.h"

namespace {
constexpr const char* kEntryPointNames[] = ORVEL_ENTRY_POINT_NAMES;
constexpr int kEntryPointCount = kOrvelEntryPointCount;
static_assert(std::size(kEntryPointNames) == kEntryPointCount);
// A short load binds the first three: gWrite, gRead and gConfigure.
constexpr int kShortLoadCount = 3;
static_assert(std::string_view(kEntryPointNames[kShortLoadCount - 1]) == "gConfigure");

// The libraries behind DeviceTable[i].module, and the real file name of each
// slot (DeviceSlot::path has no extension; on Linux its case matters).
SharedLibrary g_library[kDeviceSlotCount];
std::string g_fileName[kDeviceSlotCount];
// True while the slot's gConfigure runs: a configuration dialog may run an
// event loop, and the library must not be unloaded under it.
bool g_inConfigure[kDeviceSlotCount];

struct ConfigureScope {
    explicit ConfigureScope(int slot) : m_slot(slot) { g_inConfigure[slot] = true; }
    ~ConfigureScope() { g_inConfigure[m_slot] = false; }
    ConfigureScope(const ConfigureScope&) = delete;
    ConfigureScope& operator=(const ConfigureScope&) = delete;
    int m_slot;
};

bool ValidSlot(int slot) { return slot >= 0 && slot < kDeviceSlotCount; }

// Lower-case hexadecimal without leading zeros: "0h", "20h", "ffh".
std::string PortText(int port) {
    static const char kHex[] = "0123456789abcdef";
    std::string text;
    if (port >= 16) text += kHex[port >> 4 & 15];
    text += kHex[port & 15];
    return text + 'h';
}

// The Devices list's name: the record's title without its trailing blanks.
std::string TitleOf(const DeviceConfigFile& record) {
    std::string name = DeviceTitleText(record);
    name.erase(name.find_last_not_of(' ') + 1);
    return name;
}

bool EndsWithD85IgnoringCase(const std::string& name) {
    if (name.size() <= 4) return false;
    std::string tail = name.substr(name.size() - 4);
    for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == ".d85";
}

// By name ignoring case, then by the exact name: a total order.
bool NameOrder(const std::string& a, const std::string& b) {
    const auto lowerLess = [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    };
    if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), lowerLess)) return true;
    if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), lowerLess)) return false;
    return a < b;
}

std::string ConfigPath(int slot) { return DeviceTable[slot].path + ".cfg"; }
std::string LibraryPath(int slot) {
    const std::string& file = g_fileName[slot];
    return DeviceTable[slot].path + (file.size() > 4 ? file.substr(file.size() - 4) : std::string(".d85"));
}

void ClearEntryPoints(DeviceSlot& s) {
#define ORVEL_CLEAR_ENTRY_POINT(name, result, proc, params) s.name.store(nullptr);
    ORVEL_ENTRY_POINTS(ORVEL_CLEAR_ENTRY_POINT)
#undef ORVEL_CLEAR_ENTRY_POINT
}

// Stores the addresses BindAll found, in binding order.
void StoreEntryPoints(DeviceSlot& s, void* const* addresses) {
    int i = 0;
#define ORVEL_STORE_ENTRY_POINT(name, result, proc, params) s.name.store(reinterpret_cast<proc>(addresses[i++]));
    ORVEL_ENTRY_POINTS(ORVEL_STORE_ENTRY_POINT)
#undef ORVEL_STORE_ENTRY_POINT
}

// How long a routing change or an unload waits for a machine that is inside
// the device: far above any call that returns, short enough for the GUI.
constexpr auto kDeviceCallBound = std::chrono::seconds(2);

// The map changes take effect one entry at a time; the callers then wait for
// the calls that the old entries let in (WaitForDeviceCallsToLeave).

// The entries a slot held, by port.
struct PortRoutes {
    std::bitset<kPortCount> in;
    std::bitset<kPortCount> out;
};

// Drops the slot's routes; returns the entries it held.
PortRoutes UnassignPorts(int slot) {
    PortRoutes dropped;
    for (int p = 0; p < kPortCount; ++p) {
        int32_t expected = slot;
        dropped.in[p] = InPortMap[p].compare_exchange_strong(expected, -1);
        expected = slot;
        dropped.out[p] = OutPortMap[p].compare_exchange_strong(expected, -1);
    }
    return dropped;
}

// Gives back entries UnassignPorts took, unless another slot has one now.
void RestorePorts(int slot, const PortRoutes& routes) {
    for (int p = 0; p < kPortCount; ++p) {
        int32_t expected = -1;
        if (routes.in[p]) InPortMap[p].compare_exchange_strong(expected, slot);
        expected = -1;
        if (routes.out[p]) OutPortMap[p].compare_exchange_strong(expected, slot);
    }
}

DeviceSlotSet OnlySlot(int slot) { return DeviceSlotSet().set(static_cast<std::size_t>(slot)); }

// Routes the ports the file gives the slot and, with dropOthers, drops the
// slot's other routes, in one pass, so a port it keeps is never unrouted on
// the way. Returns the slots whose routes changed, the slot itself included
// when it lost one.
DeviceSlotSet RoutePorts(int slot, const DeviceConfigFile* record, bool dropOthers) {
    DeviceSlotSet changed;
    const auto set = [&](std::atomic<int32_t>& entry, bool wanted) {
        if (wanted) {
            const int32_t old = entry.exchange(slot);
            if (old >= 0 && old < kDeviceSlotCount && old != slot) changed.set(static_cast<std::size_t>(old));
        } else if (dropOthers) {
            int32_t expected = slot;
            if (entry.compare_exchange_strong(expected, -1)) changed.set(static_cast<std::size_t>(slot));
        }
    };
    for (int p = 0; p < kPortCount; ++p) {
        const uint8_t flags = record ? record->PortFlags[p] : 0;
        set(InPortMap[p], (flags & kPortFlagIn) != 0);
        set(OutPortMap[p], (flags & kPortFlagOut) != 0);
    }
    return changed;
}

// Routes from the file, optionally dropping the slot's routes the file does
// not give it. Returns once no machine is still inside a call that an old
// route let in, or after kDeviceCallBound (a device that does not answer
// keeps that call; nothing is released under it).
void Route(int slot, bool dropOldRoutes) {
    DeviceConfigFile record;
    const bool readable = ReadDeviceConfigForHost(ConfigPath(slot), record);
    const DeviceSlotSet changed = RoutePorts(slot, readable ? &record : nullptr, dropOldRoutes);
    if (changed.any()) WaitForDeviceCallsToLeave(changed, kDeviceCallBound);
}

void TellLoadFailure(int slot, const char* what, const std::string& error) {
    ShowMessageBox(QString("%1 %2:\n%3")
                       .arg(QString::fromStdString(g_fileName[slot]), what, QString::fromStdString(error)));
}

// A trial load that takes longer than this is taken for a hang.
constexpr std::chrono::seconds kLoadCheckTimeout{5};

// The ELF check first, for its fast and precise reasons; then a trial load in
// a process of its own, as damage inside the file can crash or hang the loader.
bool CheckBeforeLoading(int slot, int count) {
    const std::string path = LibraryPath(slot);
    std::string error;
    bool damaged = false;
    if (!CheckElfLibrary(path, &error, &damaged)) {
        TellLoadFailure(slot, damaged ? "is damaged and cannot be loaded" : "could not be loaded", error);
        return false;
    }
    const LoadCheck check = CheckLoadInChildProcess(DefaultLoadChecker(), path, count, kLoadCheckTimeout);
    switch (check.verdict) {
    case LoadCheck::Verdict::Loads:
        return true;
    case LoadCheck::Verdict::NotLoaded:
        TellLoadFailure(slot, "could not be loaded", check.reason);
        return false;
    case LoadCheck::Verdict::NotBound:
        TellLoadFailure(slot, "is not a device plug-in", check.reason);
        return false;
    case LoadCheck::Verdict::Damaged:
        TellLoadFailure(slot, "is damaged and cannot be loaded", check.reason);
        return false;
    case LoadCheck::Verdict::NoCheck:
        // Never loaded unchecked: a damaged file would take the program down.
        TellLoadFailure(slot, "could not be checked and is not loaded", check.reason);
        return false;
    }
    return false;
}

// Opens the slot's library and binds the first `count` entry points; on any
// failure closes it again and tells the user.
bool OpenAndBind(int slot, int count, void** addresses) {
    if (!CheckBeforeLoading(slot, count)) return false;
    std::string error;
    SharedLibrary& library = g_library[slot];
    if (!library.Open(LibraryPath(slot), &error)) {
        TellLoadFailure(slot, "could not be loaded", error);
        return false;
    }
    if (!library.BindAll(kEntryPointNames, count, addresses, &error)) {
        std::string ignored;
        library.Close(&ignored);
        TellLoadFailure(slot, "is not a device plug-in", error);
        return false;
    }
    DeviceTable[slot].module = library.Handle();
    return true;
}

bool Unload(int slot, bool tellFailure) {
    DeviceSlot& s = DeviceTable[slot];
    s.loaded.store(0);
    const PortRoutes routes = UnassignPorts(slot);
    // No IN or OUT finds a route to the library any more; wait for those that
    // found one before.
    DeviceCall stuck;
    if (!WaitForDeviceCallsToLeave(OnlySlot(slot), kDeviceCallBound, &stuck)) {
        // A machine is still inside it: the library stays, loaded and routed
        // as before, rather than vanish under that machine.
        s.loaded.store(1);
        RestorePorts(slot, routes);
        if (tellFailure) ShowMessageBox(QString::fromStdString(DeviceNotAnsweringText(stuck) +
                                                               "\nIt stays loaded."));
        return false;
    }
    ClearEntryPoints(s);
    s.module = nullptr;
    std::string error;
    if (g_library[slot].Close(&error)) return true;
    if (tellFailure) ShowMessageBox("unload error");
    return false;
}
}  // namespace

std::string DevicesFolder() { return ExeDirectory + "/Devices/"; }

std::string PortsText(const DeviceConfigFile& record) {
    std::string text;
    for (int p = 0; p < kPortCount; ++p) {
        if (record.PortFlags[p] == 0) continue;
        text += PortText(p);
        text += ',';
    }
    if (!text.empty()) text.pop_back();
    return text;
}

std::string InterruptsText(const DeviceConfigFile& record) {
    static const char* const kLines[] = {"TRAP,", "RST7.5,", "RST6.5,", "RST5.5,", "INTR,"};
    std::string text;
    for (int i = 0; i < 5; ++i)
        if (record.InterruptUse[i] == 1) text += kLines[i];
    if (!text.empty()) text.pop_back();
    return text.empty() ? "-" : text;
}

std::vector<DeviceListRow> ListDevices() {
    const std::string folder = DevicesFolder();
    std::vector<std::string> files;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        std::string name = it->path().filename().string();
        if (EndsWithD85IgnoringCase(name)) files.push_back(std::move(name));
    }
    // The same order on every refresh, as rows and slots pair by position.
    std::sort(files.begin(), files.end(), NameOrder);

    std::vector<DeviceListRow> rows;
    for (std::size_t i = 0; i < files.size(); ++i) {
        DeviceListRow row;
        row.fileName = files[i];
        const std::string title = files[i].substr(0, files[i].size() - 4);
        if (i >= static_cast<std::size_t>(kDeviceSlotCount)) {
            // No slot for it: shown, never loadable.
            row.hasSlot = false;
            row.name = files[i];
            row.status = "No slot";
            row.ports = row.irqs = "-";
            rows.push_back(std::move(row));
            continue;
        }
        const int slot = static_cast<int>(i);
        DeviceTable[slot].path = folder + title;
        g_fileName[slot] = files[i];
        row.status = DeviceTable[slot].loaded.load() == 1 ? "Loaded" : "Waiting";
        DeviceConfigFile record;
        if (ReadDeviceConfigForHost(ConfigPath(slot), record)) {
            row.name = TitleOf(record);
            row.ports = PortsText(record);
            row.irqs = InterruptsText(record);
        } else {
            // The title as found, with the extension always in lower case.
            row.name = title + ".d85";
            row.ports = row.irqs = "-";
        }
        rows.push_back(std::move(row));
    }
    // Slots left without a file can no longer be loaded or configured.
    for (std::size_t i = files.size(); i < static_cast<std::size_t>(kDeviceSlotCount); ++i) {
        if (DeviceTable[i].loaded.load() != 0) continue;
        DeviceTable[i].path.clear();
        g_fileName[i].clear();
    }
    return rows;
}

bool LoadDevice(int slot) {
    if (!ValidSlot(slot) || DeviceTable[slot].loaded.load() != 0 || g_fileName[slot].empty()) return false;
    void* entry[kEntryPointCount] = {};
    if (!OpenAndBind(slot, kEntryPointCount, entry)) return false;

    DeviceSlot& s = DeviceTable[slot];
    StoreEntryPoints(s, entry);

    s.gShowWindow.load()();
    s.gInitializeIRQ.load()(InterruptLines);
    s.loaded.store(1);
    Route(slot, false);
    return true;
}

bool UnloadDevice(int slot) {
    if (!ValidSlot(slot) || DeviceTable[slot].loaded.load() != 1 || g_inConfigure[slot]) return false;
    return Unload(slot, true);
}

void ShowDevice(int slot) {
    if (!ValidSlot(slot) || DeviceTable[slot].loaded.load() != 1) return;
    if (GShowWindowProc show = DeviceTable[slot].gShowWindow.load()) show();
}

void ConfigureDevice(int slot) {
    if (!ValidSlot(slot)) return;
    DeviceSlot& s = DeviceTable[slot];
    const int32_t state = s.loaded.load();
    if (g_inConfigure[slot]) return;
    if (state == 1) {
        {
            ConfigureScope scope(slot);
            if (GConfigureProc configure = s.gConfigure.load()) configure();
        }
        Route(slot, true);
        return;
    }
    if (state != 0 || g_fileName[slot].empty()) return;  // already being configured

    // The short load: gWrite, gRead and gConfigure must be there, but only
    // gConfigure is called, and the slot never looks loaded.
    void* entry[kShortLoadCount] = {};
    if (!OpenAndBind(slot, kShortLoadCount, entry)) return;
    s.loaded.store(kSlotConfiguring);
    {
        ConfigureScope scope(slot);
        reinterpret_cast<GConfigureProc>(entry[kShortLoadCount - 1])();
    }
    s.loaded.store(0);
    s.module = nullptr;
    std::string ignored;
    g_library[slot].Close(&ignored);
}

void LoadDeviceConfig(int slot) {
    if (ValidSlot(slot)) Route(slot, false);
}

void UnassignDevice(int slot) {
    if (!ValidSlot(slot)) return;
    UnassignPorts(slot);
    WaitForDeviceCallsToLeave(OnlySlot(slot), kDeviceCallBound);
}

void UnloadAllDevices() {
    for (int slot = 0; slot < kDeviceSlotCount; ++slot)
        if (DeviceTable[slot].loaded.load() == 1 && !g_inConfigure[slot]) Unload(slot, false);
}

std::string DeviceNotAnsweringText(const DeviceCall& call) {
    if (!call.inside || !ValidSlot(call.slot)) return {};
    std::string name = g_fileName[call.slot];
    DeviceConfigFile record;
    if (ReadDeviceConfigForHost(ConfigPath(call.slot), record)) name = TitleOf(record);
    return "The device \"" + name + "\" does not answer: a machine has been waiting for its " +
           (call.out ? "OUT to port " : "IN from port ") + PortText(call.port) + ".";
}
