# The fuzz targets: fuzz/NAME.cpp builds fuzz_NAME, whose seeds are in
# fuzz/corpus/NAME/. Shared by the fuzz tree that builds them and the test
# tree that runs them.
set(VANTREL_FUZZ_TARGETS disk_format directory cluster_map help_files config_file key_decoder
    archive)
