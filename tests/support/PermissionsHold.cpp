#include "tests/support/PermissionsHold.h"

#include <linux/capability.h>
#include <linux/securebits.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace testsupport {
namespace {

// The capabilities that pass by the permission bits of files and folders.
constexpr unsigned kOverrides =
    (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);

bool Get(__user_cap_data_struct (&data)[2])
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capget, &header, data) == 0;
}

bool Set(__user_cap_data_struct (&data)[2])
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capset, &header, data) == 0;
}

} // namespace

PermissionsHold::PermissionsHold()
{
    __user_cap_data_struct data[2]{};
    if (!Get(data))
        return;
    m_effective[0] = data[0].effective;
    m_effective[1] = data[1].effective;
    if ((data[0].effective & kOverrides) == 0) { // a user's process: the bits hold already
        m_holds = true;
        return;
    }
    // access() of a process whose real user is root would judge by the permitted set; this bit
    // makes it judge by the effective one, as the open or mkdir that follows does.
    m_securebits = ::prctl(PR_GET_SECUREBITS);
    if (m_securebits < 0 || ::prctl(PR_SET_SECUREBITS, m_securebits | SECBIT_NO_SETUID_FIXUP) != 0)
        return;
    // Out of the effective set only: the permitted set keeps them, so they come back at the end.
    data[0].effective &= ~kOverrides;
    m_restore = true;
    m_holds = Set(data);
}

PermissionsHold::~PermissionsHold()
{
    if (!m_restore)
        return;
    __user_cap_data_struct data[2]{};
    if (!Get(data))
        return;
    data[0].effective = m_effective[0];
    data[1].effective = m_effective[1];
    Set(data);
    ::prctl(PR_SET_SECUREBITS, m_securebits);
}

} // namespace testsupport
