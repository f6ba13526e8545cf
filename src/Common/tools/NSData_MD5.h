#pragma once
// NSData_MD5: the MD5 of a block of bytes as 32 lower-case hex digits, the form of the course
// resource identifiers (a resource file is valid when its MD5 equals its name).

#include <string>

#include "base/Value.h"

namespace NSData_MD5 {

std::string MD5(const base::Bytes& data);

}  // namespace NSData_MD5
