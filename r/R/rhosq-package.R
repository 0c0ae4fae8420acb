rhosq_version <- function() .rsq_library_version()
