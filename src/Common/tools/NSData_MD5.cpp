/*
 * Hands the bytes to the shared MD5 routine, asking for lower-case digits.
 */
#include "src/Common/tools/NSData_MD5.h"

#include "base/Crypto.h"

namespace NSData_MD5 {

std::string MD5(const base::Bytes& data) {
    return base::crypto::md5Hex(data, base::crypto::HexCase::Lower);
}

}  // namespace NSData_MD5
