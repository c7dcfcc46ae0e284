// Every step of the program that can fail, each with one fixed number.
// The error handler matches named steps first and prints the number in two
// of its messages, so a number never changes once given out.
//
// Numbering: hundreds name the tool, units the step within it.
//   1xx shell, console, drive 2xx dial list generator
//   3xx harvest: conversion   4xx harvest: master file update
//   5xx harvest: sort         6xx master list converter
//   7xx typed list converter  8xx report printer
//   9xx send
// New steps take a number after the highest ever given in their block: the
// numbers of steps no longer raised are never given out again.
#pragma once

namespace runtime {

enum class Step : int {
  // shell and console
  console_call = 101,  // a console operation given an argument out of range
  allocation = 105,    // memory ran out where no step reports it itself
  // Taking the drive (the first file operation of a tool); the failure's
  // detail names the file and its owner.
  drive_recover = 106,  // named: finishing a copy a killed run left (its journal)
  drive_lock = 107,     // named: the drive lock file cannot be used

  // dial list generator
  dialgen_create_list = 202,  // named: "Error in Dial Generate program, could not write to ..."
  dialgen_write_entry = 203,
  dialgen_close_list = 204,

  // harvest: send log conversion
  harvest_open_log = 301,      // named: "could not read C:\QL2FAX\FAXSEND.LOG"
  harvest_create_workc = 302,  // named: "could not access C:\TELDROP\WORKC.FIL"
  harvest_log_length = 303,
  harvest_read_log = 304,
  harvest_write_workc = 305,
  harvest_close_conversion = 306,
  harvest_open_workc = 307,
  harvest_create_worky = 308,
  harvest_read_workc = 309,
  harvest_write_worky = 310,
  harvest_delete_workc = 311,
  harvest_open_transfer_log = 312,  // named: "could not read <the fax server's log>"
  harvest_read_transfer_log = 313,
  harvest_transfer_log_cut = 314,     // named: "Error in format of <log>, line N: ..."
  harvest_transfer_log_params = 315,  // named: as above
  harvest_read_setting = 316,         // the drive's choice of log, TELDROP\HYLAFAX.SET

  // harvest: master file update
  update_open_worky = 401,
  update_open_master = 402,  // named: "could not access C:\TELDROP\MASTER.FIL"
  update_read_record = 403,  // named: "Error in format of WORKY.FIL"
  update_count = 404,
  update_close = 406,
  update_delete_worky = 407,  // named: message names WORKC.FIL

  // harvest: sort and duplicate removal
  sort_open_master = 501,  // named: "Error in Sorting routine, could not open ..."
  sort_read_master = 502,
  sort_write_master = 504,   // writing the new master: reported by the kind of error
  sort_output_master = 507,  // creating or replacing the new master; named: "Error in
                             // Sorting routine, could not output to ..."

  // master list converter
  mconv_open_master = 601,  // named: "could not open C:\TELDROP\MASTER.FIL"
  mconv_create_workz = 602,
  mconv_read_first_line = 603,  // named: "Error in format of MASTER.FIL"
  mconv_read_line = 604,
  mconv_write_workz = 605,
  mconv_close = 606,
  mconv_open_workz = 607,
  mconv_create_list = 608,  // named: "could not write to C:\TELDROP\FAXPHONE.LST"
  mconv_read_record = 609,
  mconv_write_entry = 610,
  mconv_delete_workz = 611,

  // typed list converter
  tconv_open_typed = 701,   // named: "could not read C:\TELDROP\TYPED.LST"
  tconv_create_list = 702,  // named: "could not read C:\TELDROP\FAXPHONE.LST"
  tconv_read_record = 703,  // named: "Error in format of TYPED.LST see: "
  tconv_write_entry = 704,
  tconv_close = 705,

  // send (the dial list to the fax server)
  send_read_list = 901,      // named: "Error in Send program, could not read ..."
  send_open_document = 902,  // named: "Error in Send program, could not read <document>"

  // report printer
  report_open_master = 801,    // named: "could not write to C:\TELDROP\MASTER.FIL"
  report_create_report = 802,  // named: "could not open file C:\TELDROP\REPORT.TXT"
  report_read_record = 803,    // named: at the end of MASTER.FIL the report's normal end,
                               // otherwise "Error in format of MASTER.FIL"
  report_write = 804,
  report_close = 805,
  report_count = 806,
};

}  // namespace runtime
