// The host's table work with real libraries: listing, loading, routing,
// configuring and unloading, on a temporary Devices folder.
#include <QCoreApplication>
#include <QEvent>

#include <gtest/gtest.h>

#include "devices/message_offer.h"
#include "tests/devices/device_folder_fixture.h"

namespace {
using Rows = std::vector<DeviceListRow>;

// Gathers one field of every row through a pointer to member, so a whole column is compared in one
// expectation.
std::vector<std::string> Column(const Rows& rows, std::string DeviceListRow::*field) {
    std::vector<std::string> texts;
    for (const auto& row : rows) texts.push_back(row.*field);
    return texts;
}

// The slot numbers that the in and out port maps hold for one port; -1 stands for no route, as
// every unload below expects.
struct Routes {
    int in, out;
};
Routes RoutesOf(int port) { return {InPortMap[port].load(), OutPortMap[port].load()}; }
// Equality and PrintTo let EXPECT_EQ compare Routes and print both sides on failure; gtest finds
// PrintTo by argument-dependent lookup in this namespace.
bool operator==(Routes a, Routes b) { return a.in == b.in && a.out == b.out; }
void PrintTo(Routes r, std::ostream* os) { *os << "in " << r.in << " out " << r.out; }

// Scans this process's memory map listing for the path, so a library still mapped after its unload
// is caught.
bool IsMapped(const std::string& path) {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find(path) != std::string::npos) return true;
    return false;
}
}  // namespace

using DeviceHost = DeviceFolderTest;

TEST_F(DeviceHost, BasicIoPanelListsByFileNameUntilItsFirstLoadWritesTheDefaults) {
    Copy(BuiltVartine(), "Vartine.d85");

    Rows rows = ListDevices();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, "Vartine.d85");
    EXPECT_EQ(rows[0].status, "Waiting");
    EXPECT_EQ(rows[0].ports, "-");
    EXPECT_EQ(rows[0].irqs, "-");
    // The slot keeps the plug-in's path with its extension dropped.
    EXPECT_EQ(DeviceTable[0].path, Folder() + "/Vartine");

    ASSERT_TRUE(LoadDevice(0));
    EXPECT_TRUE(m_messages.isEmpty());

    rows = ListDevices();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, "Basic I/O");
    EXPECT_EQ(rows[0].status, "Loaded");
    EXPECT_EQ(rows[0].ports, "20h");
    EXPECT_EQ(rows[0].irqs, "TRAP,RST7.5,RST6.5,RST5.5,INTR");

    // The record the panel wrote, byte for byte.
    const std::string bytes = ReadBytes("Vartine.cfg");
    ASSERT_EQ(bytes.size(), 286u);
    // The record as the panel writes it: the title blank-padded to 19 bytes and a zero, 256 port
    // flags with only 20h set to 3, five interrupt-use bytes of 1, and a private block whose first
    // byte holds the port, 20h.
    EXPECT_EQ(bytes.substr(0, 20), std::string("Basic I/O") + std::string(10, ' ') + std::string(1, '\0'));
    for (int p = 0; p < 256; ++p) EXPECT_EQ(bytes[20 + p], p == 0x20 ? 3 : 0) << p;
    EXPECT_EQ(bytes.substr(276, 5), std::string(5, '\1'));
    EXPECT_EQ(bytes.substr(281, 5), std::string("\x20\0\0\0\0", 5));

    // Flags 3 on 20h route both directions to slot 0.
    EXPECT_EQ(RoutesOf(0x20), (Routes{0, 0}));
    EXPECT_EQ(DeviceTable[0].loaded.load(), 1);
    ASSERT_NE(Panel(), nullptr);
    EXPECT_TRUE(Panel()->isVisible());
}

TEST_F(DeviceHost, FilesAreMatchedIgnoringCaseSortedAndKeepTheirRealNames) {
    // Only regular files whose names end in ".d85", in any case, are listed: the text file, the
    // backup, the ".d8" file and the folder named like a plug-in are all left out.
    for (const char* name : {"zeta.d85", "LCD.D85", "basic.d85", "Mid.D85", "mid.d85", "notes.txt", "x.d85.bak", "a.d8"})
        WriteBytes(name, "x");
    std::filesystem::create_directory(InFolder("Folder.d85"));

    // Sorted ignoring case, so "LCD.D85" falls between "basic" and "Mid"; the two names equal but
    // for case come in the order shown.
    const std::vector<std::string> expected{"basic.d85", "LCD.D85", "Mid.D85", "mid.d85", "zeta.d85"};
    const Rows rows = ListDevices();
    EXPECT_EQ(Column(rows, &DeviceListRow::fileName), expected);
    // Without a configuration file the name column shows the title and ".d85".
    EXPECT_EQ(Column(rows, &DeviceListRow::name),
              (std::vector<std::string>{"basic.d85", "LCD.d85", "Mid.d85", "mid.d85", "zeta.d85"}));
    EXPECT_EQ(DeviceTable[1].path, Folder() + "/LCD");
    EXPECT_EQ(DeviceTable[4].path, Folder() + "/zeta");
    // Five files fill slots 0 to 4, so slot 5 has no path.
    EXPECT_EQ(DeviceTable[5].path, "");
    EXPECT_EQ(Column(ListDevices(), &DeviceListRow::fileName), expected);  // every refresh alike
}

TEST_F(DeviceHost, PluginAndHostNameTheConfigurationFileAlikeWhateverTheCase) {
    // Copied under an uppercase name, so the plug-in and the host must agree on the configuration
    // file's name from the base name "BASIC".
    Copy(BuiltVartine(), "BASIC.D85");
    ListDevices();
    ASSERT_TRUE(LoadDevice(0));

    // The plug-in wrote <base name in its own case>.cfg; the host reads it.
    EXPECT_TRUE(std::filesystem::exists(InFolder("BASIC.cfg")));
    const Rows rows = ListDevices();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, "Basic I/O");
    EXPECT_EQ(RoutesOf(0x20), (Routes{0, 0}));
}

TEST_F(DeviceHost, ColumnTextsFollowTheConfigurationRecord) {
    // Any nonzero flag lists its port, in rising order, as lowercase hex with "h". An interrupt
    // counts only when its byte is exactly 1, and the interrupts are listed as TRAP, RST7.5,
    // RST6.5, RST5.5, INTR. A readable record with no port gives an empty text, while "-" stands
    // for no interrupt.
    struct Case {
        const char* what;
        std::vector<std::pair<int, uint8_t>> flags;
        std::vector<uint8_t> use;
        std::string ports, irqs;
    } cases[] = {
        {"three ports", {{0x80, 3}, {0x81, 3}, {0x82, 2}}, {0, 0, 0, 0, 0}, "80h,81h,82h", "-"},
        {"port 0", {{0, 1}}, {1, 0, 0, 0, 0}, "0h", "TRAP"},
        {"port 255", {{255, 2}}, {0, 0, 0, 0, 1}, "ffh", "INTR"},
        {"no port", {}, {1, 1, 1, 1, 1}, "", "TRAP,RST7.5,RST6.5,RST5.5,INTR"},
        {"other bits list the port", {{0x13, 4}, {0x05, 0x80}}, {0, 1, 0, 1, 0}, "5h,13h", "RST7.5,RST5.5"},
        {"only 1 counts as used", {{0x20, 3}}, {2, 0xFF, 2, 2, 2}, "20h", "-"},
    };
    for (const Case& c : cases) {
        DeviceConfigFile record{};
        SetDeviceTitle(record, "  Lead blanks");
        for (auto [port, flag] : c.flags) record.PortFlags[port] = flag;
        for (int i = 0; i < 5; ++i) record.InterruptUse[i] = c.use[i];
        WriteBytes("Dev.d85", "x");
        // Written at the host's length only; "Dev.d85" is a single byte that is listed and never
        // loaded.
        WriteRecord("Dev.cfg", record, kDeviceConfigHostBytes);

        const Rows rows = ListDevices();
        ASSERT_EQ(rows.size(), 1u) << c.what;
        EXPECT_EQ(rows[0].name, "  Lead blanks") << c.what;  // trailing blanks go, leading stay
        EXPECT_EQ(rows[0].ports, c.ports) << c.what;
        EXPECT_EQ(rows[0].irqs, c.irqs) << c.what;
    }
}

TEST_F(DeviceHost, TitleWithoutZeroByteIsCutAtTwentyCharacters) {
    DeviceConfigFile record{};
    std::memset(record.DeviceTitle, 'N', sizeof record.DeviceTitle);
    WriteBytes("Dev.d85", "x");
    WriteRecord("Dev.cfg", record);
    // Twenty 'N' bytes with no zero byte: all twenty show.
    EXPECT_EQ(ListDevices().at(0).name, std::string(20, 'N'));
}

// The host reads 281 bytes: shorter files are unreadable and show the file
// name. The panel reads all 286: anything shorter is replaced with its
// defaults at load.
TEST_F(DeviceHost, ShortConfigurationFilesAreUnreadable) {
    struct Case {
        std::size_t size;
        bool hostReads;
    } cases[] = {{0, false}, {20, false}, {281, true}, {285, true}};
    // For every size the load ends with the panel's 286-byte defaults on 20h, since the panel
    // reads only a full record; even a 281- or 285-byte file that the host could read loses its
    // 30h route.
    for (const Case& c : cases) {
        Copy(BuiltVartine(), "Vartine.d85");
        WriteRecord("Vartine.cfg", PanelRecord(0x30), c.size);

        Rows rows = ListDevices();
        ASSERT_EQ(rows.size(), 1u);
        if (c.hostReads) {
            EXPECT_EQ(rows[0].name, "Basic I/O") << c.size;
            EXPECT_EQ(rows[0].ports, "30h") << c.size;
        } else {
            EXPECT_EQ(rows[0].name, "Vartine.d85") << c.size;
            EXPECT_EQ(rows[0].ports, "-") << c.size;
            EXPECT_EQ(rows[0].irqs, "-") << c.size;
        }

        ASSERT_TRUE(LoadDevice(0)) << c.size;
        EXPECT_EQ(ReadBytes("Vartine.cfg").size(), 286u) << c.size;
        rows = ListDevices();
        EXPECT_EQ(rows[0].ports, "20h") << c.size;
        EXPECT_EQ(RoutesOf(0x20), (Routes{0, 0})) << c.size;
        EXPECT_EQ(RoutesOf(0x30), (Routes{-1, -1})) << c.size;
        ASSERT_TRUE(UnloadDevice(0));
    }
}

// Flag 1 routes input only, 2 output only and 3 both; 4 routes neither, though the port is still
// listed. 20h is cleared, so it gets no route.
TEST_F(DeviceHost, PortFlagsRouteInOutBothOrNothing) {
    DeviceConfigFile record = PanelRecord(0x20);
    record.PortFlags[0x20] = 0;
    record.PortFlags[0x10] = 1;
    record.PortFlags[0x11] = 2;
    record.PortFlags[0x12] = 3;
    record.PortFlags[0x13] = 4;
    Copy(BuiltVartine(), "Vartine.d85");
    WriteRecord("Vartine.cfg", record);
    ListDevices();
    ASSERT_TRUE(LoadDevice(0));

    EXPECT_EQ(RoutesOf(0x10), (Routes{0, -1}));
    EXPECT_EQ(RoutesOf(0x11), (Routes{-1, 0}));
    EXPECT_EQ(RoutesOf(0x12), (Routes{0, 0}));
    EXPECT_EQ(RoutesOf(0x13), (Routes{-1, -1}));
    EXPECT_EQ(RoutesOf(0x20), (Routes{-1, -1}));
    EXPECT_EQ(ListDevices()[0].ports, "10h,11h,12h,13h");

    // Unloading clears every route that the slot held.
    ASSERT_TRUE(UnloadDevice(0));
    for (int p : {0x10, 0x11, 0x12}) EXPECT_EQ(RoutesOf(p), (Routes{-1, -1})) << p;
}

TEST_F(DeviceHost, TwoDevicesOnOnePortTheLastRoutedWinsAndUnloadingFreesThePort) {
    Copy(BuiltVartine(), "A.d85");
    Copy(BuiltVartine(), "B.d85");
    ListDevices();
    ASSERT_TRUE(LoadDevice(0));
    EXPECT_EQ(RoutesOf(0x20), (Routes{0, 0}));
    // B claims the same port and takes both directions from A.
    ASSERT_TRUE(LoadDevice(1));
    EXPECT_EQ(RoutesOf(0x20), (Routes{1, 1}));
    EXPECT_EQ(Panels().size(), 2u);  // two copies, two windows, no clash

    ASSERT_TRUE(UnloadDevice(1));
    EXPECT_EQ(RoutesOf(0x20), (Routes{-1, -1}));  // A's claim is not restored...
    ConfigureDevice(0);
    EXPECT_EQ(RoutesOf(0x20), (Routes{0, 0}));  // ...until A is configured again
    EXPECT_EQ(Panels().size(), 1u);
}

TEST_F(DeviceHost, RemovingRoutesLeavesTheInterruptRequestsAlone) {
    Copy(BuiltVartine(), "A.d85");
    Copy(BuiltVartine(), "B.d85");
    ListDevices();
    ASSERT_TRUE(LoadDevice(0));
    ASSERT_TRUE(LoadDevice(1));
    // Seven interrupt words set to assorted values; dropping routes by unassigning and unloading
    // must leave each one as stored.
    const int32_t words[] = {1, 1, 0, 1, 25, 0xEF, 0};
    for (int w = 0; w < kInterruptWordCount; ++w) StoreInterruptWord(w, words[w]);

    UnassignDevice(0);
    ASSERT_TRUE(UnloadDevice(1));
    ASSERT_TRUE(UnloadDevice(0));

    for (int w = 0; w < kInterruptWordCount; ++w) EXPECT_EQ(LoadInterruptWord(w), words[w]) << w;
}

TEST_F(DeviceHost, ReloadingRereadsTheConfigurationAndStartsThePanelAnew) {
    Copy(BuiltVartine(), "Vartine.d85");
    ListDevices();
    ASSERT_TRUE(LoadDevice(0));
    ASSERT_NE(Panel(), nullptr);
    // Typing 77 into the panel's input field is what the plug-in's read entry returns for 20h, so
    // the panel is live.
    Panel()->findChild<QObject*>("inField")->setProperty("text", "77");
    EXPECT_EQ(DeviceTable[0].gRead.load()(0x20), 77);
    ASSERT_TRUE(UnloadDevice(0));
    EXPECT_TRUE(Panels().empty());  // the window went with its library
    EXPECT_FALSE(IsMapped(InFolder("Vartine.d85")));  // really released, not pinned
    EXPECT_EQ(DeviceTable[0].module, nullptr);
    EXPECT_EQ(DeviceTable[0].gRead.load(), nullptr);

    // The new record moves the port to 44h; a 286-byte file is readable, so the load keeps it
    // rather than writing defaults.
    WriteRecord("Vartine.cfg", PanelRecord(0x44));
    ListDevices();
    ASSERT_TRUE(LoadDevice(0));
    EXPECT_EQ(RoutesOf(0x44), (Routes{0, 0}));
    EXPECT_EQ(RoutesOf(0x20), (Routes{-1, -1}));
    EXPECT_EQ(DeviceTable[0].gRead.load()(0x44), 0);  // a new panel, IN back at 0
    EXPECT_EQ(ReadBytes("Vartine.cfg").substr(20 + 0x44, 1), "\3");  // left as it was
}

// The fixture lacks the gDialogMessage entry point; the refusal must leave no module, entry or
// route behind, not even 20h from its record.
TEST_F(DeviceHost, LibraryLackingAnEntryPointIsRefusedAndNamed) {
    Copy(Fixture("Broken.d85"), "Broken.d85");
    WriteRecord("Broken.cfg", PanelRecord(0x20));
    ListDevices();

    EXPECT_FALSE(LoadDevice(0));
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_TRUE(m_messages[0].contains("Broken.d85")) << m_messages[0].toStdString();
    EXPECT_TRUE(m_messages[0].contains("gDialogMessage")) << m_messages[0].toStdString();
    EXPECT_EQ(DeviceTable[0].loaded.load(), 0);
    EXPECT_EQ(DeviceTable[0].module, nullptr);
    EXPECT_EQ(DeviceTable[0].gWrite.load(), nullptr);
    EXPECT_EQ(RoutesOf(0x20), (Routes{-1, -1}));
    EXPECT_EQ(ListDevices()[0].status, "Waiting");
}

TEST_F(DeviceHost, FileThatIsNoLibraryIsRefusedWithTheLoadersReason) {
    // 300 bytes of 'g' are no library; the full load and the short load each report it once, with
    // the loader's reason.
    WriteBytes("Garbage.d85", std::string(300, 'g'));
    ListDevices();
    EXPECT_FALSE(LoadDevice(0));
    ConfigureDevice(0);
    ASSERT_EQ(m_messages.size(), 2);
    for (const QString& message : m_messages) {
        EXPECT_TRUE(message.contains("Garbage.d85")) << message.toStdString();
        EXPECT_TRUE(message.contains("ELF") || message.contains("short")) << message.toStdString();
    }
    EXPECT_EQ(DeviceTable[0].loaded.load(), 0);
}

TEST_F(DeviceHost, ShortLoadCreatesTheConfigurationAndLeavesNothingLoaded) {
    Copy(BuiltVartine(), "Vartine.d85");
    ListDevices();
    // With the slot not loaded, ConfigureDevice loads the library only long enough for it to write
    // its record, then releases it: no route, panel or module remains.
    ConfigureDevice(0);

    EXPECT_EQ(ReadBytes("Vartine.cfg").size(), 286u);
    EXPECT_EQ(ListDevices()[0].name, "Basic I/O");
    EXPECT_EQ(DeviceTable[0].loaded.load(), 0);
    EXPECT_EQ(DeviceTable[0].module, nullptr);
    EXPECT_EQ(RoutesOf(0x20), (Routes{-1, -1}));
    EXPECT_TRUE(Panels().empty());
    EXPECT_TRUE(m_messages.isEmpty());
}

// Called by Probe.d85's gConfigure while the host configures it.
namespace {
// Values that the hook records during the probe's configure; each stays -1 until the hook runs.
int g_probeSlot = -1;
int32_t g_loadedDuringConfigure = -1;
int g_offeredDuringConfigure = -1;
int g_unloadedDuringConfigure = -1;
int g_loadedAgainDuringConfigure = -1;
}  // namespace
// Exported unmangled and with default visibility so the probe plug-in can reach it in the test
// executable.
extern "C" __attribute__((visibility("default"))) void OrvelProbeConfigureHook() {
    g_loadedDuringConfigure = DeviceTable[g_probeSlot].loaded.load();
    ShowDevice(g_probeSlot);  // must not reach an unbound gShowWindow
    QEvent event(QEvent::User);
    // Keeps what offering a message to the device returns while it configures.
    g_offeredDuringConfigure = OfferDeviceMessage(qApp, &event);
    // A configuration dialog's event loop may let the user double-click the
    // row: the library must stay.
    g_unloadedDuringConfigure = UnloadDevice(g_probeSlot);
    g_loadedAgainDuringConfigure = LoadDevice(g_probeSlot);
}

// While a slot is only short-loaded, it reads as kSlotConfiguring, takes no message, has no window
// entry bound, and refuses both unload and load; afterwards it is back at 0.
TEST_F(DeviceHost, DuringAShortLoadTheSlotIsConfiguringAndOutOfEveryonesReach) {
    Copy(Fixture("Probe.d85"), "Probe.d85");
    ListDevices();
    g_probeSlot = 0;
    ConfigureDevice(0);
    EXPECT_EQ(g_loadedDuringConfigure, kSlotConfiguring);
    EXPECT_EQ(g_offeredDuringConfigure, 0);
    EXPECT_EQ(DeviceTable[0].gDialogMessage.load(), nullptr);
    EXPECT_EQ(DeviceTable[0].gShowWindow.load(), nullptr);
    EXPECT_EQ(g_unloadedDuringConfigure, 0);
    EXPECT_EQ(g_loadedAgainDuringConfigure, 0);
    EXPECT_EQ(DeviceTable[0].loaded.load(), 0);
}

// A loaded device that is configured again stays loaded, keeps its routes, and cannot be unloaded
// from inside its own configure.
TEST_F(DeviceHost, LoadedDeviceStaysLoadedThroughItsOwnConfigure) {
    Copy(Fixture("Probe.d85"), "Probe.d85");
    WriteRecord("Probe.cfg", PanelRecord(0x20));
    ListDevices();
    ASSERT_TRUE(LoadDevice(0));
    g_probeSlot = 0;
    ConfigureDevice(0);
    EXPECT_EQ(g_loadedDuringConfigure, 1);
    EXPECT_EQ(g_offeredDuringConfigure, 0);  // offered, and the probe answered 0
    EXPECT_EQ(g_unloadedDuringConfigure, 0);
    EXPECT_EQ(DeviceTable[0].loaded.load(), 1);
    EXPECT_EQ(RoutesOf(0x20), (Routes{0, 0}));
    EXPECT_TRUE(UnloadDevice(0));  // and afterwards it can go
}

// There are only 100 slots: the 101st file is listed without one, and every call on it or on -1
// does nothing and shows no message.
TEST_F(DeviceHost, FilesBeyondTheHundredthAreListedWithoutASlot) {
    for (int i = 0; i < 101; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "d%03d.d85", i);
        WriteBytes(name, "x");
    }
    const Rows rows = ListDevices();
    ASSERT_EQ(rows.size(), 101u);
    EXPECT_TRUE(rows[99].hasSlot);
    EXPECT_EQ(DeviceTable[99].path, Folder() + "/d099");
    EXPECT_FALSE(rows[100].hasSlot);
    EXPECT_EQ(rows[100].name, "d100.d85");
    EXPECT_FALSE(LoadDevice(100));
    EXPECT_FALSE(LoadDevice(-1));
    ConfigureDevice(100);
    UnassignDevice(100);
    LoadDeviceConfig(100);
    EXPECT_TRUE(m_messages.isEmpty());
}

// A missing Devices folder is no error: the list is empty, and loading slot 0 fails without a
// message.
TEST_F(DeviceHost, MissingDevicesFolderGivesAnEmptyList) {
    std::filesystem::remove_all(Folder());
    EXPECT_TRUE(ListDevices().empty());
    EXPECT_FALSE(LoadDevice(0));
    EXPECT_TRUE(m_messages.isEmpty());
}
