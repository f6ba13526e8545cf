/*
 * Takes the server time and leaves the synchronise flag as it stands.
 */
#include "src/Common/StudentGlobal.h"

void StudentGlobal::checkIsNeedSynchronizeWord(std::int64_t) {}
