// A temporary executable directory with its own "Devices" folder for the
// host's and the plug-ins' tests, so nothing is ever written into the build
// tree: built plug-ins are copied in, ExeDirectory points there, message
// boxes are recorded, and every device is unloaded afterwards.
#pragma once

#include <QApplication>
#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "devices/device_config_file.h"
#include "devices/device_host.h"
#include "devices/device_tables.h"
#include "platform/exe_directory.h"
#include "platform/message_box.h"

class DeviceFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_exeDir.isValid());
        m_savedExeDirectory = ExeDirectory;
        ExeDirectory = m_exeDir.path().toStdString();
        std::filesystem::create_directory(Folder());
        ResetDeviceTables();
        SetMessageBoxHook([this](const QString& text) { m_messages << text; });
    }

    void TearDown() override {
        UnloadAllDevices();
        ResetDeviceTables();
        std::filesystem::remove_all(Folder());
        ListDevices();  // forgets the slots' files
        SetMessageBoxHook(nullptr);
        ExeDirectory = m_savedExeDirectory;
    }

    static std::string BuiltVartine() { return std::string(ORVEL_DEVICES_DIR) + "/Vartine.d85"; }
    static std::string Fixture(const char* name) { return std::string(ORVEL_TEST_FIXTURES_DIR) + "/" + name; }

    std::string Folder() const { return ExeDirectory + "/Devices"; }
    std::string InFolder(const std::string& name) const { return Folder() + "/" + name; }

    void Copy(const std::string& from, const std::string& asName) const {
        std::filesystem::copy_file(from, InFolder(asName), std::filesystem::copy_options::overwrite_existing);
    }
    void WriteBytes(const std::string& name, const std::string& bytes) const {
        std::ofstream(InFolder(name), std::ios::binary | std::ios::trunc) << bytes;
    }
    std::string ReadBytes(const std::string& name) const {
        std::ifstream in(InFolder(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void WriteRecord(const std::string& name, const DeviceConfigFile& record, std::size_t size = 286) const {
        WriteBytes(name, std::string(reinterpret_cast<const char*>(&record), size));
    }

    // Vartine's record with its port moved: flags 3 there, private byte 0.
    static DeviceConfigFile PanelRecord(uint8_t port) {
        DeviceConfigFile record{};
        SetDeviceTitle(record, "Basic I/O");
        record.PortFlags[port] = 3;
        for (auto& use : record.InterruptUse) use = 1;
        record.PrivateBlock[0] = port;
        return record;
    }

    // The Basic I/O panels that exist now.
    static std::vector<QWidget*> Panels() {
        std::vector<QWidget*> panels;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "basicIoPanel") panels.push_back(w);
        return panels;
    }
    static QWidget* Panel() {
        auto panels = Panels();
        return panels.size() == 1 ? panels.front() : nullptr;
    }

    QTemporaryDir m_exeDir;
    std::string m_savedExeDirectory;
    QStringList m_messages;
};
