"""What the two runners of test groups share: the groups of their modules."""

import unittest


def groups(modules):
    """The TestCase classes defined in the modules, by name, in the order
    written."""
    found = {}
    for module in modules:
        for name, value in vars(module).items():
            if (isinstance(value, type) and issubclass(value, unittest.TestCase)
                    and value.__module__ == module.__name__):
                found[name] = value
    return found
