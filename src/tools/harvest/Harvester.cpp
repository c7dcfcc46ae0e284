// The send log harvester: conversion, master file update, sort. MASTER.FIL
// changes only in the sort's final rename, so a harvest is all or nothing.
#include "tools/harvest/Harvester.h"

#include "tools/harvest/LogConversion.h"
#include "tools/harvest/MasterSort.h"
#include "tools/harvest/MasterUpdate.h"

namespace tools::harvest {

void run(Context& ctx) {
  convert_log(ctx);
  UpdateResult update = update_master(ctx);
  sort_master(ctx, update.choice, std::move(update.lines));
}

}  // namespace tools::harvest
