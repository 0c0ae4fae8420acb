/* rhosq: exact inference on the squared multiple correlation -- C interface
 *
 * The same functions as the C++ interface (rhosq.hpp, whose comments give
 * the mathematics, the methods, the domains and the accuracy), with plain
 * structs and status codes.  As there, only RHOSQ_BATCH promises the batch
 * program's bits.  No exception crosses this interface, no call ends the host
 * or writes to its standard streams, and every call is thread-safe.
 *
 * Example:
 *
 *   rhosq_options options = rhosq_default_options();
 *   rhosq_value p = rhosq_cdf(0.4, 40, 3, 0.2, &options);   // rsq, n, k, rho2
 *   if (p.status == RHOSQ_OK) printf("%.5f\n", p.value);   // 0.89286
 *   else fprintf(stderr, "%s\n", p.message);
 */
#ifndef RHOSQ_RHOSQ_H
#define RHOSQ_RHOSQ_H

#include "rhosq/export.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef enum rhosq_status {
  RHOSQ_OK = 0,
  RHOSQ_NOT_CONVERGED = 1,
  RHOSQ_ITERATION_LIMIT = 2,
  RHOSQ_PASS_LIMIT = 3,
  RHOSQ_RANGE_EDGE = 4,
  RHOSQ_INVALID_ARGUMENT = 5,
  RHOSQ_MATH_ERROR = 6,
  RHOSQ_CANCELLED = 7
} rhosq_status;

/* Any other value is an invalid argument of every call. */
typedef enum rhosq_method { RHOSQ_EXACT = 0, RHOSQ_FAST = 1, RHOSQ_BATCH = 2 } rhosq_method;

typedef enum rhosq_progress_kind {
  RHOSQ_SEARCH_START = 0,
  RHOSQ_SEARCH_STEP = 1,
  RHOSQ_SERIES_TERMS = 2
} rhosq_progress_kind;

/* Called as a computation goes on; return 0 to stop it (RHOSQ_CANCELLED),
 * anything else to go on.  `text` is valid during the call only. */
typedef int (*rhosq_progress_fn)(void* user, rhosq_progress_kind kind, const char* text);

typedef struct rhosq_options {
  rhosq_method method;
  rhosq_progress_fn progress; /* may be NULL */
  void* user;                 /* handed to progress */
  long long max_terms;        /* the exact method's bound on a call's terms; 0: the default */
  double max_seconds;         /* the batch and fast methods' bound on a call's time, in
                                 seconds; 0: the default */
} rhosq_options;

#define RHOSQ_MESSAGE_SIZE 160

typedef struct rhosq_value {
  double value; /* NaN unless status is RHOSQ_OK */
  rhosq_status status;
  int refined;  /* 1: found by the refining search */
  char message[RHOSQ_MESSAGE_SIZE]; /* why, in words; empty when ok */
} rhosq_value;

typedef struct rhosq_interval {
  rhosq_value lower, upper, bound, p_level;
} rhosq_interval;

typedef struct rhosq_sample_size {
  int n, n_below; /* 0 unless status is RHOSQ_OK */
  double power, power_below;
  rhosq_status status;
  int refined;
  char message[RHOSQ_MESSAGE_SIZE];
} rhosq_sample_size;

RHOSQ_API const char* rhosq_version(void);
RHOSQ_API const char* rhosq_status_name(rhosq_status status);
/* The exact method, no progress, the default bounds on a call's work. */
RHOSQ_API rhosq_options rhosq_default_options(void);

/* `options` may be NULL for the defaults. */
RHOSQ_API rhosq_value rhosq_cdf(double rsq, int n, int predictors, double rho2,
                                const rhosq_options* options);
RHOSQ_API rhosq_value rhosq_sf(double rsq, int n, int predictors, double rho2,
                               const rhosq_options* options);
RHOSQ_API rhosq_value rhosq_pdf(double rsq, int n, int predictors, double rho2,
                                const rhosq_options* options);
RHOSQ_API rhosq_value rhosq_logpdf(double rsq, int n, int predictors, double rho2,
                                   const rhosq_options* options);
RHOSQ_API rhosq_value rhosq_logcdf(double rsq, int n, int predictors, double rho2,
                                   const rhosq_options* options);
RHOSQ_API rhosq_value rhosq_logsf(double rsq, int n, int predictors, double rho2,
                                  const rhosq_options* options);
RHOSQ_API rhosq_value rhosq_quantile(double p, int n, int predictors, double rho2,
                                     const rhosq_options* options);
RHOSQ_API rhosq_value rhosq_isf(double q, int n, int predictors, double rho2,
                                const rhosq_options* options);
RHOSQ_API rhosq_interval rhosq_interval_for(double rsq, int n, int predictors, double conf,
                                            const rhosq_options* options);
RHOSQ_API rhosq_value rhosq_power(int n, int predictors, double rho2, double rho2_null,
                                  double alpha, const rhosq_options* options);
RHOSQ_API rhosq_sample_size rhosq_sample_size_for(int predictors, double rho2, double rho2_null,
                                                  double alpha, double power,
                                                  const rhosq_options* options);
/* p_value(rsq, n, predictors) of the C++ interface, RHO2 = 0. */
RHOSQ_API rhosq_value rhosq_p_value(double rsq, int n, int predictors);
/* p_value(rsq, n, predictors, rho2_null, options) of the C++ interface. */
RHOSQ_API rhosq_value rhosq_p_value_under(double rsq, int n, int predictors, double rho2_null,
                                          const rhosq_options* options);

#ifdef __cplusplus
}
#endif

#endif /* RHOSQ_RHOSQ_H */
