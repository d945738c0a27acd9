/*
 * Runs ErrorFromErrno over a table of errno values and compares each result with the DOS error
 * number expected. The number depends on more than errno: the context of the call and whether the
 * parent directory exists can change it, so some errno values have two rows.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "platform/errors.h"

namespace {

// One row: the three arguments of ErrorFromErrno and the number it must give. The numbers are
// written out, so a changed constant in the code shows up here.
struct ErrnoCase {
    int err;
    ErrnoContext context;
    bool parentExists;
    ErrorCode expected;
};

// ENOENT gives 2 when the parent exists and 3 when it does not. EEXIST is 5 when making a
// directory but 80 when creating a file, and EBUSY is 16, or 99 for a device being opened. EPIPE
// stands for values without a DOS number, which come out as 1000 plus errno.
TEST(ErrorFromErrno, OneTableForTheWholeLayer) {
    const ErrnoCase cases[] = {
        {ENOENT, ErrnoContext::kGeneral, true, 2},
        {ENOENT, ErrnoContext::kGeneral, false, 3},
        {ENOTDIR, ErrnoContext::kGeneral, true, 3},
        {ELOOP, ErrnoContext::kGeneral, true, 3},
        {EACCES, ErrnoContext::kGeneral, true, 5},
        {EPERM, ErrnoContext::kGeneral, true, 5},
        {EISDIR, ErrnoContext::kGeneral, true, 5},
        {ENOTEMPTY, ErrnoContext::kGeneral, true, 5},
        {EEXIST, ErrnoContext::kMakeDir, true, 5},
        {EEXIST, ErrnoContext::kCreate, true, 80},
        {EBUSY, ErrnoContext::kGeneral, true, 16},
        {EBUSY, ErrnoContext::kOpenDevice, true, 99},
        {EXDEV, ErrnoContext::kGeneral, true, 17},
        {EROFS, ErrnoContext::kGeneral, true, 19},
        {ENXIO, ErrnoContext::kGeneral, true, 20},
        {ENODEV, ErrnoContext::kGeneral, true, 20},
        {ENOMEDIUM, ErrnoContext::kGeneral, true, 21},
        {EIO, ErrnoContext::kGeneral, true, 23},
        {ETXTBSY, ErrnoContext::kGeneral, true, 32},
        {ESTALE, ErrnoContext::kGeneral, true, 59},
        {ENOTCONN, ErrnoContext::kGeneral, true, 59},
        {ETIMEDOUT, ErrnoContext::kGeneral, true, 59},
        {EHOSTUNREACH, ErrnoContext::kGeneral, true, 59},
        {EINVAL, ErrnoContext::kGeneral, true, 87},
        {ENOSPC, ErrnoContext::kGeneral, true, 112},
        {EDQUOT, ErrnoContext::kGeneral, true, 112},
        {EFBIG, ErrnoContext::kGeneral, true, 112},
        {EILSEQ, ErrnoContext::kGeneral, true, 123},
        {ENAMETOOLONG, ErrnoContext::kGeneral, true, 206},
        {ENOMEM, ErrnoContext::kGeneral, true, 8},
        {EPIPE, ErrnoContext::kGeneral, true, 1000 + EPIPE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrorFromErrno(c.err, c.context, c.parentExists), c.expected) << c.err;
}

}  // namespace
