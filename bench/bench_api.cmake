target_include_directories(bench_api PRIVATE ${PROJECT_SOURCE_DIR}/src)
