#pragma once
// background_archives: whole keyed-archive files written on one serial worker, in the order they
// were asked for, so that a large file's encoding and write (a lesson's class reports) leave the
// main thread. Until its write is done, the newest value asked for a file is kept in memory: a
// read of that file answers it (as a deep copy of the caller's own), so a reader never sees the
// file behind what was written. Of several writes of one file still waiting, only the newest is
// carried out; the file ends as the last write left it.
//
// writeLater() hands its value to the worker: nobody may change it, nor any container in it,
// afterwards (give it a value of its own, or one whose shared parts nobody changes).
//
// The writes still waiting are waited for by the resets of the Work layer: between tests, and at
// the app's exit (base::releaseSingletonsAtExit) before anything else goes, so no write is lost.
// Each waiting write holds a base::OutsideWork token until it is done.

#include <string>

#include "base/Value.h"

namespace background_archives {

// False, and nothing is queued, when the write would fail at once (as
// PLECourseInfoCacheManager::writeArchive): a nil value, no path or no folder for the file.
bool writeLater(const std::string& path, base::Value root);
// The newest value written or waiting to be written; nil for no file or a damaged one.
base::Value read(const std::string& path);
// Whether the file exists or a write of it waits.
bool exists(const std::string& path);
// Whether a write of the file waits: until it is done, the file on disk is behind read().
bool waiting(const std::string& path);
// Blocks until every write asked for so far is done. Not on the writer's own thread.
void waitForPendingWrites();

}  // namespace background_archives
