// Result and placeholder records of the five procedures.
//
// Each result record is the text of one line of the result file, without its
// CR LF, rendered field by field:
//   procedure 1  (3I3, 4F10.5, 2I6, 2F10.5)   81 columns
//   procedure 2  (I3, F10.5, 2I6, 2F10.5)      45 columns
//   procedure 3  (I3, 2I10, 2F10.5, I6, 3F10.5) 79 columns
//   procedures 4 and 5  (I3, 2F10.5, 2I6, 2F10.5)  55 columns
// The placeholder that a single-request run leaves in the result file while
// it computes is one blank and a fixed text whose status digit 1 stands in
// the column of the record's status field.
#pragma once

#include <cstdint>
#include <string>

// The procedure that IOPT selects: 2 to 5 select themselves, every other
// value (compared on all 32 bits) selects procedure 1.
std::int32_t procedure_of(const std::int32_t& IOPT);

// The fixed text of a procedure's placeholder (1 to 5); the placeholder
// line, written in free form, is one blank followed by it.
const char* placeholder_text(const std::int32_t& PROCEDURE);

std::string interval_record(const std::int32_t& IFLOW, const std::int32_t& IFHIGH,
                            const std::int32_t& IFBOUND, const double& RLOW,
                            const double& RHIGH, const double& RBOUND,
                            const double& PLEVEL, const std::int32_t& N,
                            const std::int32_t& NVAR, const double& RSQ,
                            const double& CONF);

std::string power_record(const std::int32_t& IFAULT, const double& POWER,
                         const std::int32_t& N, const std::int32_t& NVAR,
                         const double& RHO2, const double& ALPHA);

std::string sample_size_record(const std::int32_t& IFAULT, const std::int32_t& NLOW,
                               const std::int32_t& NHIGH, const double& POWLOW,
                               const double& POWHIGH, const std::int32_t& NVAR,
                               const double& RHO2, const double& ALPHA,
                               const double& POWTGT);

// Procedure 4 (TARGET twice) and procedure 5 (RSQ twice) share this layout:
// status, the echoed argument, the result, N, NVAR, two request values.
std::string point_record(const std::int32_t& IFAULT, const double& ARGUMENT,
                         const double& RESULT, const std::int32_t& N,
                         const std::int32_t& NVAR, const double& VALUE1,
                         const double& VALUE2);
