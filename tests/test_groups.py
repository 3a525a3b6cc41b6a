"""What the two runners of test groups share: the modules of a folder of
groups, and the groups of those modules."""

import importlib
import pathlib
import unittest


def modules_of(package):
    """Every module of the package's folder but __init__ and common (what the
    groups share), imported, in the order of their file names: a module
    written there is a module run, with no list of them to keep."""
    folder = pathlib.Path(__file__).resolve().parent / package
    names = sorted(path.stem for path in folder.glob("*.py"))
    return [importlib.import_module(f"{package}.{name}") for name in names
            if name not in ("__init__", "common")]


def groups(modules):
    """The TestCase classes defined in the modules, by name, in the order of
    the modules and, within one, in the order written. A group's name is
    what a runner is given, so two groups of one name are refused, where the
    second would hide the first."""
    found = {}
    for module in modules:
        for name, value in vars(module).items():
            if (isinstance(value, type) and issubclass(value, unittest.TestCase)
                    and value.__module__ == module.__name__):
                if name in found:
                    raise ValueError(f"two groups named {name}: in {found[name].__module__} "
                                     f"and in {module.__name__}")
                found[name] = value
    return found
