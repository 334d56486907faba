/*
 * Runs the adapter calls against a fake backend holding two adapters, index 3 and index 7, so that
 * results do not depend on the machine. The fixture installs the backend before each of its tests
 * and removes it afterwards. Callers first learn the needed size from a failed call, then pass a
 * buffer of that size and read the filled structures. Release and renew go the other way, from a
 * table entry to the backend, which records them.
 */
#include "platform/IpHelper.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

class FakeBackend : public platform::IpHelperBackend {
public:
    std::vector<platform::IpAdapterEntry> adapters;
    std::vector<std::pair<char, DWORD>> calls;

    std::vector<platform::IpAdapterEntry> Adapters() override { return adapters; }
    DWORD ReleaseAddress(DWORD index) override { return Record('R', index); }
    DWORD RenewAddress(DWORD index) override { return Record('N', index); }

private:
    // Logs the call before looking up the index, so even a request for an unknown adapter shows up
    // in calls.
    DWORD Record(char kind, DWORD index) {
        calls.emplace_back(kind, index);
        for (const auto& adapter : adapters)
            if (adapter.index == index)
                return NO_ERROR;
        return ERROR_INVALID_PARAMETER;
    }
};

class IpHelper : public ::testing::Test {
protected:
    // The two adapters differ on purpose: the first leaves its addresses at their defaults, the
    // second fills them and has an overlong description.
    void SetUp() override {
        platform::IpAdapterEntry wired;
        wired.index = 3;
        wired.name = "{WIRED}";
        wired.description = "Wired";
        wired.type = MIB_IF_TYPE_ETHERNET;
        platform::IpAdapterEntry wireless;
        wireless.index = 7;
        wireless.name = "{4D36E972-E325-11CE-BFC1-08002BE10318}";
        wireless.description = std::string(200, 'd'); // longer than the field
        wireless.address = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
        wireless.ipAddress = "192.168.1.20";
        backend.adapters = {wired, wireless};
        platform::SetIpHelperBackend(&backend);
    }
    // Takes the pointer back before the backend member is destroyed with the fixture; otherwise it
    // would dangle into the next test.
    void TearDown() override { platform::SetIpHelperBackend(nullptr); }
    FakeBackend backend;
};

TEST_F(IpHelper, AdaptersInfoFollowsTheBufferSizeProtocol) {
    ULONG size = 640; // what the caller starts with: too small for two
    std::vector<unsigned char> small(size);
    EXPECT_EQ(GetAdaptersInfo(reinterpret_cast<IP_ADAPTER_INFO*>(small.data()), &size),
              ERROR_BUFFER_OVERFLOW);
    // The failed call writes back the size needed for both adapters, which the allocation below
    // relies on.
    ASSERT_EQ(size, 2 * sizeof(IP_ADAPTER_INFO));
    ULONG askOnly = 0;
    EXPECT_EQ(GetAdaptersInfo(nullptr, &askOnly), ERROR_BUFFER_OVERFLOW);
    EXPECT_EQ(askOnly, size);
    EXPECT_EQ(GetAdaptersInfo(nullptr, nullptr), ERROR_INVALID_PARAMETER);

    // Heap memory, as a caller would use, so the sanitizer sees any overrun.
    auto* info = static_cast<IP_ADAPTER_INFO*>(std::malloc(size));
    ASSERT_EQ(GetAdaptersInfo(info, &size), NO_ERROR);
    ASSERT_NE(info->Next, nullptr);
    EXPECT_EQ(info->Index, 3u);
    EXPECT_STREQ(info->Description, "Wired");
    const IP_ADAPTER_INFO* second = info->Next;
    EXPECT_EQ(second->Next, nullptr);
    EXPECT_EQ(second->Index, 7u);
    // The description is cut, not refused: of 200 characters, 128 + 3 = 131 remain, and the
    // terminator follows them.
    EXPECT_EQ(std::string(second->Description),
              std::string(MAX_ADAPTER_DESCRIPTION_LENGTH + 3, 'd'));
    EXPECT_EQ(second->AddressLength, 6u);
    EXPECT_EQ(second->Address[5], 0x55);
    EXPECT_STREQ(second->CurrentIpAddress->IpAddress, "192.168.1.20");
    std::free(info);
}

TEST_F(IpHelper, InterfaceTableAndReleaseRenewReachTheRightAdapter) {
    ULONG size = 0;
    ASSERT_EQ(GetInterfaceInfo(nullptr, &size), ERROR_INSUFFICIENT_BUFFER);
    // The size is the 4-byte adapter count plus one map per adapter.
    ASSERT_EQ(size, 4 + 2 * sizeof(IP_ADAPTER_INDEX_MAP));
    // One byte short must fail as a whole and put the full size back in the variable.
    ULONG tooSmall = size - 1;
    auto* table = static_cast<IP_INTERFACE_INFO*>(std::malloc(size));
    EXPECT_EQ(GetInterfaceInfo(table, &tooSmall), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(tooSmall, size);
    ASSERT_EQ(GetInterfaceInfo(table, &size), NO_ERROR);
    ASSERT_EQ(table->NumAdapters, 2);
    IP_ADAPTER_INDEX_MAP* maps = table->Adapter;
    EXPECT_EQ(maps[1].Index, 7u);
    EXPECT_EQ(maps[1].Name[0], u'{');

    EXPECT_EQ(IpReleaseAddress(&maps[1]), NO_ERROR);
    EXPECT_EQ(IpRenewAddress(&maps[1]), NO_ERROR);
    EXPECT_EQ(IpReleaseAddress(nullptr), ERROR_INVALID_PARAMETER);
    // Only two calls are expected: the null map is refused before it reaches the backend.
    const std::vector<std::pair<char, DWORD>> expected = {{'R', 7}, {'N', 7}};
    EXPECT_EQ(backend.calls, expected);
    std::free(table);
}

// Uses no fixture, so no backend is installed. That gives ERROR_NO_DATA, not a request for a
// larger buffer, even with a size of 0.
TEST(IpHelperWithoutBackend, ReportsNoAdapters) {
    ULONG size = 0;
    EXPECT_EQ(GetAdaptersInfo(nullptr, &size), ERROR_NO_DATA);
    EXPECT_EQ(GetInterfaceInfo(nullptr, &size), ERROR_NO_DATA);
    IP_ADAPTER_INDEX_MAP map{};
    EXPECT_EQ(IpRenewAddress(&map), ERROR_INVALID_PARAMETER);
}

} // namespace
