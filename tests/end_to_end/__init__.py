"""The end-to-end groups of cases, one module per kind of behaviour; see
program_runs.py, which runs them."""
