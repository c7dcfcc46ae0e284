// The send log harvester: conversion, master file update, sort. MASTER.FIL
// changes only when the sort's new content is put in place as a whole, so a
// harvest is all or nothing.
// Only the conversion depends on the source of the send records: every
// stage after it reads WORKY.FIL.
#include "tools/harvest/Harvester.h"

#include "formats/Paths.h"
#include "formats/TransferLog.h"
#include "tools/harvest/FileNumbers.h"
#include "tools/harvest/LogConversion.h"
#include "tools/harvest/MasterSort.h"
#include "tools/harvest/MasterUpdate.h"

namespace tools::harvest {

LogSource chosen_source(runtime::Files& files, const LogSource& source) {
  if (source.kind != LogSource::Kind::drive_setting) return source;
  const auto path =
      formats::read_transfer_log_setting(files, kSource, runtime::Step::harvest_read_setting);
  if (!path) return {LogSource::Kind::send_log, {}};
  return {LogSource::Kind::transfer_log, *path};
}

Result run(Context& ctx, const LogSource& source) {
  const LogSource chosen = chosen_source(ctx.files, source);
  if (chosen.kind == LogSource::Kind::transfer_log)
    convert_transfer_log(ctx, chosen.path);
  else
    convert_log(ctx);
  UpdateResult update = update_master(ctx);
  const std::int64_t records = sort_master(ctx, update.choice, std::move(update.lines));
  return {update.found, update.read, {formats::kMasterFile, records}};
}

Result run(Context& ctx) {
  return run(ctx, LogSource{});
}

std::vector<std::string> closing_texts(const Result& result) {
  std::vector<std::string> texts{shown_text(completed_text(result.found, result.read))};
  for (std::string& text : sort_closing_texts(result.written.entries))
    texts.push_back(std::move(text));
  return texts;
}

}  // namespace tools::harvest
