#include "platform/InterfaceAddresses.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using InterfaceAddresses::Interface;

Interface up(const QString& name, const QStringList& addresses)
{
    Interface entry{name, true, true, false, {}};
    for (const QString& address : addresses)
        entry.addresses.append(QHostAddress(address));
    return entry;
}

Interface down(Interface entry)
{
    entry.up = false;
    return entry;
}

Interface notRunning(Interface entry)
{
    entry.running = false;
    return entry;
}

Interface loopback(Interface entry)
{
    entry.loopback = true;
    return entry;
}

struct AddressCase {
    std::string name;
    QList<Interface> interfaces;
    QString expected;
};

class DesktopAddressTest : public ::testing::TestWithParam<AddressCase> { };

TEST_P(DesktopAddressTest, ChoosesTheLastIPv4AddressOfAnInterfaceInUse)
{
    EXPECT_EQ(InterfaceAddresses::desktopAddress(GetParam().interfaces), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Interfaces, DesktopAddressTest,
    ::testing::Values(AddressCase{"none", {}, "None"},
        AddressCase{"loopback_only", {loopback(up("lo", {"127.0.0.1", "::1"}))}, "None"},
        AddressCase{"wired_then_wireless", {up("eth0", {"10.0.0.2"}), up("wlan0", {"192.168.1.5"})}, "192.168.1.5"},
        AddressCase{"wireless_then_wired", {up("wlan0", {"192.168.1.5"}), up("eth0", {"10.0.0.2"})}, "10.0.0.2"},
        AddressCase{
            "down_interface_ignored", {up("eth0", {"10.0.0.2"}), down(up("wlan0", {"192.168.1.5"}))}, "10.0.0.2"},
        AddressCase{"not_running_ignored", {notRunning(up("eth0", {"10.0.0.2"}))}, "None"},
        AddressCase{"ipv6_ignored", {up("eth0", {"10.0.0.2", "fe80::1", "2001:db8::5"})}, "10.0.0.2"},
        AddressCase{"ipv6_only", {up("eth0", {"fe80::1"})}, "None"},
        AddressCase{"last_address_of_an_interface", {up("eth0", {"10.0.0.2", "10.0.0.3"})}, "10.0.0.3"},
        AddressCase{
            "loopback_interface_between", {up("eth0", {"10.0.0.2"}), loopback(up("lo", {"127.0.0.1"}))}, "10.0.0.2"}),
    [](const ::testing::TestParamInfo<AddressCase>& testCase) { return testCase.param.name; });

TEST(InterfaceAddressesTest, CurrentAddressReadsTheInstalledListAndFallsBackToTheSystem)
{
    InterfaceAddresses::setInterfacesForTesting([] { return QList<Interface>{up("eth0", {"10.1.2.3"})}; });
    EXPECT_EQ(InterfaceAddresses::currentIPAddress(), "10.1.2.3");
    InterfaceAddresses::setInterfacesForTesting(nullptr);
    // The system's answer: whatever it holds, it is one dotted address or "None", never a loopback address.
    const QString system = InterfaceAddresses::currentIPAddress();
    EXPECT_TRUE(system == "None" || QHostAddress(system).protocol() == QAbstractSocket::IPv4Protocol)
        << system.toStdString();
    EXPECT_FALSE(system.startsWith("127."));
    EXPECT_EQ(system, InterfaceAddresses::desktopAddress(InterfaceAddresses::systemInterfaces()));
}

} // namespace
